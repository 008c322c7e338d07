// A view that holds child views, in drawing order (the last added lies on top). Children's
// sizes are in the container's own coordinates: (0, 0) is the container's top-left corner.
//
// References: whoever creates a view holds its first reference and hands it to the container
// with addView, which also takes one reference of its own. removeView(view, true) drops both
// (the view is destroyed unless someone else remembered it; a view whose creator already forgot
// it loses only the container's reference); removeView(view, false) drops only the container's,
// handing the first reference back to the caller, who must forget it later.
#pragma once

#include "toolkit/CColor.h"
#include "toolkit/CView.h"

#include <cstdint>
#include <vector>

class CViewContainer : public CView
{
public:
    CViewContainer(const CRect& size, CFrame* frame = nullptr, CBitmap* background = nullptr);
    ~CViewContainer() override;

    // Adds `view` on top; answers false for null, for the container itself or for a view that
    // already has a parent. The mouse area form also sets the child's mouse area and mouse flag.
    virtual bool addView(CView* view);
    virtual bool addView(CView* view, const CRect& mouseableArea, bool mouseEnabled = true);
    // Removes `view` when it is a direct child; answers whether it was.
    virtual bool removeView(CView* view, bool withForget = true);
    // Removes every child, last first.
    virtual bool removeAll(bool withForget = true);
    bool isChild(const CView* view) const;
    // True when `view` is a child at any depth.
    bool isChildDeep(const CView* view) const;
    std::int32_t getNbViews() const { return static_cast<std::int32_t>(m_children.size()); }
    CView* getView(std::int32_t index) const;
    // The topmost visible child under `where` (in this container's parent coordinates): with
    // `buttons` other than -1 only children that take the mouse and whose hit test accepts the
    // buttons, with -1 any child whose rectangle holds the point; with `deep`, descends into
    // child containers. Null when none.
    CView* getViewAt(const CPoint& where, bool deep = false,
                     const CButtonState& buttons = -1) const;

    void setBackgroundColor(CColor color);
    CColor getBackgroundColor() const { return m_backgroundColor; }

    // Fills the background colour (unless transparent), then the background bitmap, then draws
    // every visible child that meets the update rectangle, in order.
    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    // Background colour and bitmap of the area `rect` (in this container's parent coordinates).
    virtual void drawBackgroundRect(CDrawContext* context, const CRect& rect);
    // The background bitmap's part in `rect`, blended by alpha when the container is transparent.
    void drawBackgroundBitmap(CDrawContext* context, const CRect& rect);

    // Mouse events go to the topmost child that the point hits (points translated into the
    // container's coordinates); the child that handled a press gets that gesture's moves and
    // release.
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
    bool hitTest(const CPoint& where, const CButtonState& buttons = -1) override;

    // A container is dirty when it or any visible child is.
    bool isDirty() const override;
    // Clearing also clears every child; setting marks the whole container for redrawing.
    void setDirty(bool dirty = true) override;
    // The container's own flag, without its children.
    bool isSelfDirty() const { return m_bDirty; }
    bool isTypeOf(const char* type) const override;
    bool isContainer() const override { return true; }

    // Visits the children in drawing order.
    const std::vector<CView*>& getChildren() const { return m_children; }
    // The topmost visible child at `local` (this container's coordinates); with `forMouse` only
    // children that take the mouse and whose hit test accepts `buttons`.
    CView* childAt(const CPoint& local, bool forMouse, const CButtonState& buttons) const;
    // The deepest visible view at `where` (parent coordinates), or null.
    CView* deepViewAt(const CPoint& where, bool forMouse, const CButtonState& buttons) const;
    // The child that handled the current press and receives its moves and release.
    CView* getCapturedChild() const { return m_pMouseDownView; }

protected:
    void setParentFrame(CFrame* frame) override;
    // Draws one child (translated into this container's coordinates), clipped to `updateRect`
    // (in this container's parent coordinates).
    void drawChild(CDrawContext* context, CView* child, const CRect& updateRect);

    std::vector<CView*> m_children;
    CColor m_backgroundColor = kBlackCColor;
    CView* m_pMouseDownView = nullptr;
};
