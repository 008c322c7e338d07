// The base of everything on screen. A view has a size rectangle in its parent container's
// coordinates, draws itself into a context in those same coordinates, and receives mouse events
// with points in those coordinates too. Views are reference-counted (see CReferenceCounter.h
// and CViewContainer.h for what adding and removing does to the count).
#pragma once

#include "toolkit/CPoint.h"
#include "toolkit/CRect.h"
#include "toolkit/CReferenceCounter.h"
#include "toolkit/ToolkitTypes.h"

#include <cstdint>
#include <vector>

class CBitmap;
class CDrawContext;
class CFrame;
class CViewContainer;
class VSTGUIEditorInterface;

class CView : public CReferenceCounter
{
public:
    explicit CView(const CRect& size);
    ~CView() override;

    // Drawing. drawRect draws the part in `updateRect` (the context clips to it); the default
    // calls draw. Views that draw all of themselves call setDirty(false) when done.
    virtual void draw(CDrawContext* context);
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);
    // Draws the background bitmap (from the background offset) over the view's rectangle,
    // blending by alpha when the view is transparent.
    virtual void drawBackground(CDrawContext* context);

    // Mouse. `where` is in the parent's coordinates; `buttons` holds the button and modifier
    // bits. The defaults answer kMouseEventNotImplemented.
    virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons);
    // Wheel: `distance` in notches, positive away from the user. Answers true when used.
    virtual bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons);
    // True when a press at `where` with `buttons` belongs to this view: by default when the
    // point lies in the mouse area (buttons -1 means "any").
    virtual bool hitTest(const CPoint& where, const CButtonState& buttons = -1);

    // Keys, delivered to the frame's focus view (or its modal view): kKeyHandled or kKeyNotHandled.
    virtual std::int32_t onKeyDown(CKeyCode& keyCode);
    virtual std::int32_t onKeyUp(CKeyCode& keyCode);
    // Keyboard focus: a view that wants it gets it when clicked.
    void setWantsFocus(bool wants) { m_bWantsFocus = wants; }
    bool wantsFocus() const { return m_bWantsFocus; }
    virtual void takeFocus() {}
    virtual void looseFocus() {}

    // A native message offered by the frame (see CFrame::dispatchNativeMessage): answers
    // kNativeMessageTaken (0) to take it, kNativeMessagePassed (1, the default) to pass it on.
    virtual std::int32_t nativeMessage(CDrawContext* context, void* window, std::uint32_t message,
                                       std::uintptr_t wParam, std::intptr_t lParam);

    // Dirty state: a dirty view is redrawn by the frame's next idle or update.
    virtual void setDirty(bool dirty = true) { m_bDirty = dirty; }
    virtual bool isDirty() const { return m_bDirty; }
    // Marks the view dirty so that it is redrawn.
    virtual void invalid() { setDirty(true); }

    void setMouseEnabled(bool enabled) { m_bMouseEnabled = enabled; }
    bool getMouseEnabled() const { return m_bMouseEnabled; }
    virtual void setTransparency(bool transparent) { m_bTransparent = transparent; }
    bool getTransparency() const { return m_bTransparent; }
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_bVisible; }

    // Size and mouse area (both in the parent's coordinates). setViewSize also sets the mouse
    // area to the new size and marks the view dirty.
    const CRect& getViewSize() const { return m_size; }
    CRect& getViewSize(CRect& out) const { return out = m_size; }
    virtual void setViewSize(const CRect& size, bool invalidate = true);
    const CRect& getMouseableArea() const { return m_mouseableArea; }
    CRect& getMouseableArea(CRect& out) const { return out = m_mouseableArea; }
    virtual void setMouseableArea(const CRect& area) { m_mouseableArea = area; }
    CCoord getWidth() const { return m_size.width(); }
    CCoord getHeight() const { return m_size.height(); }

    // The background bitmap, drawn from the background offset; the view keeps a reference.
    virtual void setBackground(CBitmap* background);
    CBitmap* getBackground() const { return m_pBackground; }
    void setBackOffset(const CPoint& offset) { m_backOffset = offset; }
    const CPoint& getBackOffset() const { return m_backOffset; }

    // Where the view lives: its container (null when detached) and frame.
    CViewContainer* getParentView() const { return m_pParentView; }
    CFrame* getFrame() const { return m_pParentFrame; }
    // The editor that owns the frame, or null.
    VSTGUIEditorInterface* getEditor() const;
    // Points between this view's parent coordinates and frame coordinates.
    CPoint& localToFrame(CPoint& point) const;
    CPoint& frameToLocal(CPoint& point) const;
    // The view's rectangle in frame coordinates.
    CRect getFrameRect() const;

    // Called after the view was added to a container (parent and frame already set) and before
    // it is removed from one (parent and frame still set); the defaults answer true.
    virtual bool attached(CView* parent);
    virtual bool removed(CView* parent);
    bool isAttached() const { return m_pParentView != nullptr; }

    // Attributes: byte blocks stored by id (kCViewTooltipAttribute holds the tooltip text).
    // setAttribute copies `size` bytes (replacing an older block); getAttribute copies at most
    // `inSize` bytes into `outData`, reports the stored size and answers false when there is no
    // such attribute or it does not fit.
    bool setAttribute(CViewAttributeID id, std::int32_t size, const void* data);
    bool getAttributeSize(CViewAttributeID id, std::int32_t& outSize) const;
    bool getAttribute(CViewAttributeID id, std::int32_t inSize, void* outData,
                      std::int32_t& outSize) const;
    // The stored block (null when none); valid until the attribute changes.
    const void* getAttributePointer(CViewAttributeID id, std::int32_t* outSize = nullptr) const;
    bool removeAttribute(CViewAttributeID id);

    // Type test by class name ("CView" here; each class adds its own name).
    virtual bool isTypeOf(const char* type) const;
    // A copy of the view, or null for classes that cannot be copied.
    virtual CView* newCopy() const { return nullptr; }
    // Containers answer true.
    virtual bool isContainer() const { return false; }

    // Test hook: how many views exist right now in the process.
    static std::int32_t getLiveCount();

protected:
    friend class CViewContainer;
    void setParentView(CViewContainer* parent) { m_pParentView = parent; }
    virtual void setParentFrame(CFrame* frame) { m_pParentFrame = frame; }

    CRect m_size;
    CRect m_mouseableArea;
    CViewContainer* m_pParentView = nullptr;
    CFrame* m_pParentFrame = nullptr;
    CBitmap* m_pBackground = nullptr;
    CPoint m_backOffset;
    bool m_bDirty = true;
    bool m_bMouseEnabled = true;
    bool m_bTransparent = false;
    bool m_bVisible = true;
    bool m_bWantsFocus = false;

private:
    struct Attribute
    {
        CViewAttributeID id;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Attribute> m_attributes;
};
