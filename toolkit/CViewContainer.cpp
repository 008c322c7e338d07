/*
 * Keeps an ordered list of child views and routes drawing, mouse input and dirty state through it.
 * Drawing runs from first to last and hit testing from last to first, so the view painted on top
 * is also the first to be hit. Points and rectangles arrive in the parent's coordinates and are
 * shifted by the container's top-left corner before children see them. A handled press captures
 * its child until release, and removing that child ends the capture. Each child in the list is
 * held by a reference that removal gives back.
 */
#include "toolkit/CViewContainer.h"

#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CFrame.h"

#include <algorithm>
#include <cstring>

CViewContainer::CViewContainer(const CRect& size, CFrame* frame, CBitmap* background) : CView(size)
{
    m_pParentFrame = frame;
    if (background)
        setBackground(background);
}

CViewContainer::~CViewContainer()
{
    // Virtual calls made from a destructor resolve to this class's versions, so removal overrides
    // in derived classes do not run here.
    removeAll(true);
}

bool CViewContainer::addView(CView* view)
{
    // The parent check keeps a view in at most one container, which the single parent pointer
    // relies on.
    if (!view || view == this || view->getParentView() || isChild(view))
        return false;
    m_children.push_back(view);
    view->remember();
    // Parent and frame are set before attached() so that the hook can already use them. Its answer
    // is ignored: the view stays added.
    view->setParentView(this);
    view->setParentFrame(m_pParentFrame);
    view->attached(this);
    view->setDirty(true);
    return true;
}

bool CViewContainer::addView(CView* view, const CRect& mouseableArea, bool mouseEnabled)
{
    if (!addView(view))
        return false;
    // Applied after the plain add, so attached() still sees the former mouse area and mouse flag.
    view->setMouseableArea(mouseableArea);
    view->setMouseEnabled(mouseEnabled);
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget)
{
    auto it = std::find(m_children.begin(), m_children.end(), view);
    if (it == m_children.end())
        return false;
    // Must happen while the parent is still set, since getFrameRect walks the parent chain to find
    // the area to repaint.
    if (m_pParentFrame)
    {
        m_pParentFrame->onViewRemoved(view);
        m_pParentFrame->invalidate(view->getFrameRect());
    }
    // Drops the capture so that later moves and the release are not sent to a view that is gone.
    if (m_pMouseDownView == view)
        m_pMouseDownView = nullptr;
    view->removed(this);
    // removed() may have changed the children; find the view again.
    it = std::find(m_children.begin(), m_children.end(), view);
    if (it != m_children.end())
        m_children.erase(it);
    view->setParentView(nullptr);
    view->setParentFrame(nullptr);
    // Read before the first forget, which may destroy the view. With the creator's and the
    // container's references the count is 2 and both are dropped; if the creator already forgot
    // its own, the count is 1 and a second forget would touch a destroyed object.
    const bool dropHandedOver = withForget && view->getNbReference() > 1;
    view->forget();
    if (dropHandedOver)
        view->forget();
    return true;
}

bool CViewContainer::removeAll(bool withForget)
{
    // Looks up the last child afresh on each pass, so changes that a removed() hook makes to the
    // list do no harm.
    while (!m_children.empty())
        removeView(m_children.back(), withForget);
    return true;
}

bool CViewContainer::isChild(const CView* view) const
{
    return std::find(m_children.begin(), m_children.end(), view) != m_children.end();
}

bool CViewContainer::isChildDeep(const CView* view) const
{
    for (const CView* child : m_children)
    {
        if (child == view)
            return true;
        // The cast relies on isContainer() answering true only for classes derived from
        // CViewContainer.
        if (child->isContainer() && static_cast<const CViewContainer*>(child)->isChildDeep(view))
            return true;
    }
    return false;
}

CView* CViewContainer::getView(std::int32_t index) const
{
    // An index out of range, including a negative one, gives null.
    if (index < 0 || index >= getNbViews())
        return nullptr;
    return m_children[std::size_t(index)];
}

CView* CViewContainer::childAt(const CPoint& local, bool forMouse,
                               const CButtonState& buttons) const
{
    // Walks backwards because later children are drawn over earlier ones.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
    {
        CView* child = *it;
        if (!child->isVisible())
            continue;
        if (forMouse)
        {
            // A child that refuses the point does not block it; the search goes on with the views
            // beneath.
            if (child->getMouseEnabled() && child->hitTest(local, buttons))
                return child;
        }
        else if (child->getViewSize().pointInside(local))
            return child;
    }
    return nullptr;
}

CView* CViewContainer::deepViewAt(const CPoint& where, bool forMouse,
                                  const CButtonState& buttons) const
{
    // With this container at (10, 20), a point (15, 28) becomes (5, 8). A child container expects
    // its parent's coordinates, which are these, so the same local point is passed down.
    const CPoint local(where.x - m_size.left, where.y - m_size.top);
    CView* child = childAt(local, forMouse, buttons);
    if (child && child->isContainer())
    {
        if (CView* inner =
                static_cast<CViewContainer*>(child)->deepViewAt(local, forMouse, buttons))
            return inner;
    }
    // Where a child container is hit but none of its own children are, the container itself is the
    // answer.
    return child;
}

CView* CViewContainer::getViewAt(const CPoint& where, bool deep, const CButtonState& buttons) const
{
    // The button value -1 selects the purely geometric search, which ignores mouse flags and hit
    // tests.
    if (deep)
        return deepViewAt(where, buttons != -1, buttons);
    const CPoint local(where.x - m_size.left, where.y - m_size.top);
    return childAt(local, buttons != -1, buttons);
}

void CViewContainer::setBackgroundColor(CColor color)
{
    m_backgroundColor = color;
    setDirty(true);
}

void CViewContainer::draw(CDrawContext* context)
{
    drawRect(context, m_size);
}

void CViewContainer::drawBackgroundRect(CDrawContext* context, const CRect& rect)
{
    if (!m_bTransparent)
    {
        // The fill colour is restored afterwards so that the context's other users keep theirs.
        const CColor fill = context->getFillColor();
        context->setFillColor(m_backgroundColor);
        context->fillRect(rect);
        context->setFillColor(fill);
    }
    drawBackgroundBitmap(context, rect);
}

void CViewContainer::drawBackgroundBitmap(CDrawContext* context, const CRect& rect)
{
    if (!m_pBackground)
        return;
    // The bitmap is placed against the full view size, so a partial update shows the right part of
    // it; the clip limits what gets painted.
    context->pushClipRect(rect);
    if (m_bTransparent)
        m_pBackground->drawAlphaBlend(context, m_size, m_backOffset);
    else
        m_pBackground->draw(context, m_size, m_backOffset);
    context->popClipRect();
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect)
{
    if (!context)
        return;
    // For a container spanning (10, 20) to (110, 70) and an update from (0, 0) to (30, 40), the
    // area is (10, 20) to (30, 40), and local becomes (0, 0) to (20, 20).
    const CRect area = updateRect.intersect(m_size);
    if (area.isEmpty())
        return;
    context->pushClipRect(area);
    drawBackgroundRect(context, area);
    // Comes after the background, which is painted in parent coordinates; only children use the
    // shifted origin. The shift and the clip must both be undone before returning.
    context->moveOffset(m_size.left, m_size.top);
    CRect local = area;
    local.offset(-m_size.left, -m_size.top);
    // Index loop: a child's drawing must not be able to invalidate an iterator.
    for (std::size_t i = 0; i < m_children.size(); ++i)
    {
        CView* child = m_children[i];
        if (child->isVisible() && child->getViewSize().rectOverlap(local))
            drawChild(context, child, local);
    }
    context->moveOffset(-m_size.left, -m_size.top);
    context->popClipRect();
    // Clears only this flag. Calling setDirty(false) would also clear children outside the update
    // area that have not been redrawn.
    m_bDirty = false;
}

void CViewContainer::drawChild(CDrawContext* context, CView* child, const CRect& updateRect)
{
    const CRect area = child->getViewSize().intersect(updateRect);
    context->pushClipRect(area);
    child->drawRect(context, area);
    context->popClipRect();
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    CPoint local(where.x - m_size.left, where.y - m_size.top);
    // A new press ends any capture left from an earlier gesture.
    m_pMouseDownView = nullptr;
    CView* child = childAt(local, true, buttons);
    if (!child)
        return kMouseEventNotHandled;
    const CMouseEventResult result = child->onMouseDown(local, buttons);
    // The handler may have removed the child, so membership is checked again before capturing; the
    // check compares pointers without dereferencing them.
    if (result == kMouseEventHandled && isChild(child))
        m_pMouseDownView = child;
    return result;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    CView* child = m_pMouseDownView;
    // Cleared before the call, so the capture is already over when the child's release handler
    // runs.
    m_pMouseDownView = nullptr;
    if (!child)
        return kMouseEventNotHandled;
    CPoint local(where.x - m_size.left, where.y - m_size.top);
    return child->onMouseUp(local, buttons);
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    CPoint local(where.x - m_size.left, where.y - m_size.top);
    // The captured child gets moves even when the pointer has left its area.
    if (m_pMouseDownView)
        return m_pMouseDownView->onMouseMoved(local, buttons);
    if (CView* child = childAt(local, true, buttons))
        return child->onMouseMoved(local, buttons);
    return kMouseEventNotHandled;
}

bool CViewContainer::onWheel(const CPoint& where, const float& distance,
                             const CButtonState& buttons)
{
    const CPoint local(where.x - m_size.left, where.y - m_size.top);
    // Offers the wheel from top to bottom until a child uses it, so one that declines lets those
    // beneath try. The test and decrement in one expression let the unsigned index reach 0 without
    // wrapping inside the body.
    for (std::size_t i = m_children.size(); i-- > 0;)
    {
        CView* child = m_children[i];
        if (child->isVisible() && child->getMouseEnabled() &&
            child->getMouseableArea().pointInside(local) &&
            child->onWheel(local, distance, buttons))
            return true;
    }
    return false;
}

bool CViewContainer::hitTest(const CPoint& where, const CButtonState& buttons)
{
    return CView::hitTest(where, buttons);
}

bool CViewContainer::isDirty() const
{
    if (m_bDirty)
        return true;
    // Hidden children are skipped, since drawing skips them too and their flags would keep the
    // container dirty.
    for (const CView* child : m_children)
        if (child->isVisible() && child->isDirty())
            return true;
    return false;
}

void CViewContainer::setDirty(bool dirty)
{
    m_bDirty = dirty;
    if (!dirty)
        for (CView* child : m_children)
            child->setDirty(false);
}

bool CViewContainer::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "CViewContainer") == 0) || CView::isTypeOf(type);
}

void CViewContainer::setParentFrame(CFrame* frame)
{
    m_pParentFrame = frame;
    // Child containers override this call, so a new frame reaches the whole subtree.
    for (CView* child : m_children)
        child->setParentFrame(frame);
}
