// The top container of an editor window. It renders itself into its own in-memory canvas (so it
// works without any display; a window backend only shows that canvas and feeds input in), keeps
// track of what is dirty and redraws it in idle/update, dispatches mouse events (the view that
// handled a press keeps the mouse until the release), sends keys to its focus view, holds a modal
// view that takes all input while shown, hosts tooltip support and offers native messages to its
// children and to an installed hook. All coordinates of its public operations are frame (canvas)
// coordinates. With transparency set, the system's button-face colour is painted beneath the
// background bitmap, which is then blended over it.
#pragma once

#include "toolkit/CCanvas.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CViewContainer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class CFrameWindow;
class CTooltipSupport;
class VSTGUIEditorInterface;

class CFrame : public CViewContainer
{
public:
    // `systemWindow` is the host's parent window, kept as an opaque handle; `editor` may be null.
    // On a real window of the system the frame opens a child window there that shows its canvas
    // and brings input; otherwise (null, or a handle that names no window) it stays headless.
    CFrame(const CRect& size, void* systemWindow, VSTGUIEditorInterface* editor);
    // Removes the modal view (handing it back), forgets all children and the tooltip support,
    // then closes the window.
    ~CFrame() override;

    void* getSystemWindow() const { return m_pSystemWindow; }
    // The live window, or null for a headless frame.
    CFrameWindow* getPlatformWindow() const { return m_pWindow.get(); }
    VSTGUIEditorInterface* getEditor() const { return m_pEditor; }
    // The editor's knob mode, or the process-wide mode when there is no editor.
    std::int32_t getKnobMode() const;

    // Resizes the frame and its canvas; everything is redrawn at the next idle.
    bool setSize(CCoord width, CCoord height);
    void setViewSize(const CRect& size, bool invalidate = true) override;

    // The picture of the whole frame and a context that draws on it.
    CCanvas& getCanvas() { return m_canvas; }
    const CCanvas& getCanvas() const { return m_canvas; }
    CDrawContext* getDrawContext() { return &m_context; }

    // Redraws what is dirty (views and invalidated areas) into the canvas, and shows those areas
    // in the window when there is one; a clean frame draws nothing. Answers the number of areas
    // redrawn. `context` is ignored (the frame always draws
    // into its canvas); it is there for callers that hold one.
    std::int32_t update(CDrawContext* context = nullptr);
    // The frame's periodic work: the window's pending input, tooltip timing, then update.
    void idle();
    // Redraws everything at once.
    void redraw();
    // Marks an area (frame coordinates) to be redrawn by the next update.
    void invalidate(const CRect& rect);
    void invalid() override;
    // Test hook: how many areas the last update redrew and how many updates drew anything.
    std::int32_t getLastUpdateAreaCount() const { return m_nLastUpdateAreas; }
    std::int32_t getDrawPassCount() const { return m_nDrawPasses; }

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    bool isDirty() const override;

    // Mouse input in frame coordinates. While a modal view is shown only it receives events.
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    // The mouse left the window.
    void onMouseLeftWindow();
    // The same events from plain values, for window backends and tests.
    CMouseEventResult mouseDown(CCoord x, CCoord y, CButtonState buttons);
    CMouseEventResult mouseUp(CCoord x, CCoord y, CButtonState buttons);
    CMouseEventResult mouseMoved(CCoord x, CCoord y, CButtonState buttons);
    bool mouseWheel(CCoord x, CCoord y, float distance, CButtonState buttons = 0);
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
    // The view that holds the mouse during a press (null when none).
    CView* getMouseDownView() const { return m_pCaptureView; }
    // The deepest view under the mouse as last seen.
    CView* getMouseOverView() const { return m_pMouseOverView; }

    // Keys go to the modal view when one is shown, else to the focus view. Answers kKeyHandled
    // or kKeyNotHandled.
    std::int32_t onKeyDown(CKeyCode& keyCode) override;
    std::int32_t onKeyUp(CKeyCode& keyCode) override;
    std::int32_t keyDown(std::int32_t character, std::uint8_t virt = 0, std::uint8_t modifier = 0);
    std::int32_t keyUp(std::int32_t character, std::uint8_t virt = 0, std::uint8_t modifier = 0);
    // The focus view must be a child at any depth (or null). The old one is told looseFocus,
    // the new one takeFocus. A press on a view that wants focus gives it the focus; a press
    // elsewhere takes the focus away.
    bool setFocusView(CView* view);
    CView* getFocusView() const { return m_pFocusView; }

    // The modal view is added on top of all children (taking a reference of the frame's own)
    // and gets all input. setModalView(null) removes it again and hands it back to its owner,
    // who keeps its first reference. Answers false when another modal view is shown.
    bool setModalView(CView* view);
    CView* getModalView() const { return m_pModalView; }

    // Tooltip support; the frame keeps a reference (null removes it).
    void setTooltipSupport(CTooltipSupport* support);
    CTooltipSupport* getTooltipSupport() const { return m_pTooltipSupport; }

    // Native messages (as a window receives them). A command message is first offered to the
    // installed hook, then to the direct children that accept the mouse, in order, until one
    // answers kNativeMessageTaken. Answers kNativeMessageTaken when someone took it.
    using NativeMessageHook = std::function<std::int32_t(
        std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)>;
    void setNativeMessageHook(NativeMessageHook hook) { m_nativeMessageHook = std::move(hook); }
    std::int32_t dispatchNativeMessage(std::uint32_t message, std::uintptr_t wParam,
                                       std::intptr_t lParam);
    // A command message from a native child window: id (the sender's tag) and notification.
    std::int32_t postNativeCommand(std::int32_t id, std::int32_t notification,
                                   void* sender = nullptr);

    // A view is going away or moving: the frame forgets it as capture, focus or hover target.
    void onViewRemoved(CView* view);

    bool isTypeOf(const char* type) const override;
    // The modal view is never forgotten by removal: it goes back to its owner.
    bool removeView(CView* view, bool withForget = true) override;
    // The button face (when transparent) or the background colour, then the bitmap.
    void drawBackgroundRect(CDrawContext* context, const CRect& rect) override;

private:
    void paintArea(const CRect& area);
    void updateMouseOver(CPoint where, const CButtonState& buttons);
    void addDirtyArea(const CRect& area);
    void collectDirty(CView* view, const CPoint& origin);

    static constexpr int kMaxDirtyAreas = 64;

    void* m_pSystemWindow;
    std::unique_ptr<CFrameWindow> m_pWindow;
    VSTGUIEditorInterface* m_pEditor;
    CCanvas m_canvas;
    CDrawContext m_context;
    CView* m_pModalView = nullptr;
    CView* m_pFocusView = nullptr;
    CView* m_pCaptureView = nullptr;
    CView* m_pMouseOverView = nullptr;
    CTooltipSupport* m_pTooltipSupport = nullptr;
    NativeMessageHook m_nativeMessageHook;
    CRect m_dirtyAreas[kMaxDirtyAreas];
    std::int32_t m_nDirtyAreas = 0;
    bool m_bNeedsFullRedraw = true;
    std::int32_t m_nLastUpdateAreas = 0;
    std::int32_t m_nDrawPasses = 0;
};
