/*
 * Paints an editor's view tree into one canvas and routes mouse, key and native-message input to
 * the views. Repaint requests arrive two ways: invalidate lists rectangles, and views carry dirty
 * flags that update gathers by walking the tree; a full-redraw flag overrides both. Input goes to
 * the modal view while there is one, otherwise through the container's dispatch or to the focus
 * view. Capture, hover, focus and modal views are held as bare pointers, so onViewRemoved has to
 * clear them when a view leaves the tree.
 */
#include "toolkit/CFrame.h"

#include "platform/SystemColors.h"
#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CFrameWindow.h"
#include "toolkit/CTooltipSupport.h"
#include "toolkit/VSTGUIEditorInterface.h"

#include <algorithm>
#include <cstring>

namespace
{
CColor buttonFace()
{
    const platform::SystemColor c = platform::getButtonFaceColor();
    return CColor{c.red, c.green, c.blue, 255};
}
} // namespace

CFrame::CFrame(const CRect& size, void* systemWindow, VSTGUIEditorInterface* editor)
    : CViewContainer(CRect(0, 0, size.width(), size.height()), nullptr),
      m_pSystemWindow(systemWindow), m_pEditor(editor),
      m_canvas(size.width(), size.height(), buttonFace()), m_context(&m_canvas)
{
    // The base was built with a null parent frame because this object did not exist yet; the frame
    // is its own.
    m_pParentFrame = this;
    // Comes last because the window gets a pointer to this frame, whose canvas must exist by then.
    // When create answers null the frame stays headless, which is why every later use of m_pWindow
    // tests it.
    if (systemWindow)
        m_pWindow = CFrameWindow::create(this, systemWindow);
}

CFrame::~CFrame()
{
    // The modal view leaves first, without a forget, so that removeAll(true) below does not drop a
    // reference that belongs to its owner. The focus view is then told looseFocus while it still
    // exists.
    setModalView(nullptr);
    setFocusView(nullptr);
    if (m_pTooltipSupport)
    {
        // The member is cleared before the calls, so anything they reach in the frame finds no
        // tooltip support. The forget balances the remember in setTooltipSupport.
        CTooltipSupport* support = m_pTooltipSupport;
        m_pTooltipSupport = nullptr;
        support->detachFrame();
        support->forget();
    }
    removeAll(true);
    // Members are destroyed in reverse order of declaration, which would take the canvas before
    // the window. The explicit reset closes the window while the canvas it shows is still there.
    m_pWindow.reset();
}

std::int32_t CFrame::getKnobMode() const
{
    return m_pEditor ? m_pEditor->getKnobMode() : AEffGUIEditor::getGlobalKnobMode();
}

bool CFrame::setSize(CCoord width, CCoord height)
{
    // Zero is accepted; a negative size changes nothing.
    if (width < 0 || height < 0)
        return false;
    m_size = CRect(0, 0, width, height);
    m_mouseableArea = m_size;
    if (m_canvas.getWidth() != width || m_canvas.getHeight() != height)
    {
        m_canvas.resize(width, height, buttonFace());
        if (m_pWindow)
            m_pWindow->setSize(width, height);
    }
    m_context.resetClipRect();
    invalid();
    return true;
}

void CFrame::setViewSize(const CRect& size, bool /*invalidate*/)
{
    // The rectangle's position is dropped, since the frame's own area starts at (0, 0). A full
    // redraw follows even when the caller passes false for the flag.
    setSize(size.width(), size.height());
}

void CFrame::invalidate(const CRect& rect)
{
    // Parts outside the frame are cut off: in a 200 × 100 frame, (190, 90, 250, 120) is listed as
    // (190, 90, 200, 100). An area wholly outside is dropped.
    CRect area = rect.intersect(m_size);
    if (!area.isEmpty())
        addDirtyArea(area);
}

void CFrame::invalid()
{
    m_bNeedsFullRedraw = true;
}

void CFrame::addDirtyArea(const CRect& area)
{
    // An area inside one already listed adds nothing.
    for (std::int32_t i = 0; i < m_nDirtyAreas; ++i)
    {
        // The test works one way: a new area that encloses a listed one is added beside it, and
        // partly overlapping areas both stay and are both painted.
        const CRect& known = m_dirtyAreas[i];
        if (area.left >= known.left && area.top >= known.top && area.right <= known.right &&
            area.bottom <= known.bottom)
            return;
    }
    // With 64 areas listed, the next one that is not already covered turns the update into a full
    // redraw, so nothing is lost when the list is full.
    if (m_nDirtyAreas == kMaxDirtyAreas)
    {
        m_bNeedsFullRedraw = true;
        return;
    }
    m_dirtyAreas[m_nDirtyAreas++] = area;
}

// Lists the smallest rectangles that cover a view's dirt. A container that is itself dirty is
// listed whole, which covers its children; one that is dirty just through its children is
// descended into instead. Hidden views are skipped with everything inside them.
void CFrame::collectDirty(CView* view, const CPoint& origin)
{
    if (!view->isVisible() || !view->isDirty())
        return;
    if (view->isContainer())
    {
        auto* container = static_cast<CViewContainer*>(view);
        if (!container->isSelfDirty())
        {
            // Child positions are relative to their container. With a container at (10, 20) in the
            // frame, a dirty child at (5, 5, 15, 15) is listed as (15, 25, 25, 35).
            const CPoint inner(origin.x + view->getViewSize().left,
                               origin.y + view->getViewSize().top);
            for (CView* child : container->getChildren())
                collectDirty(child, inner);
            return;
        }
    }
    CRect area = view->getViewSize();
    invalidate(area.offset(origin));
}

bool CFrame::isDirty() const
{
    return m_bNeedsFullRedraw || m_nDirtyAreas > 0 || CViewContainer::isDirty();
}

std::int32_t CFrame::update(CDrawContext* /*context*/)
{
    // The frame's own dirty flag means its background has to be painted again, and that reaches
    // everywhere.
    if (m_bDirty)
        m_bNeedsFullRedraw = true;
    if (!m_bNeedsFullRedraw)
        for (CView* child : m_children)
            collectDirty(child, CPoint());
    // Tested again rather than as an else, because collectDirty may have overflowed the list and
    // asked for a full redraw.
    if (m_bNeedsFullRedraw)
    {
        // The list and the flag are reset before painting, so an invalidate made while drawing
        // survives for the next update.
        m_nDirtyAreas = 0;
        m_bNeedsFullRedraw = false;
        paintArea(m_size);
        setDirty(false);
        m_nLastUpdateAreas = 1;
        ++m_nDrawPasses;
        if (m_pWindow)
        {
            m_pWindow->present(m_size);
            m_pWindow->flush();
        }
        return 1;
    }
    m_nLastUpdateAreas = m_nDirtyAreas;
    if (m_nDirtyAreas == 0)
        return 0;
    // Every listed area is painted from the frame's background up, so overlapping areas and
    // views that reach into an area come out right; then everything drawn is clean.
    // Drawing may list new areas for the next update, so this one works on its own copy.
    const std::int32_t count = m_nDirtyAreas;
    CRect areas[kMaxDirtyAreas];
    std::copy(m_dirtyAreas, m_dirtyAreas + count, areas);
    m_nDirtyAreas = 0;
    for (std::int32_t i = 0; i < count; ++i)
        paintArea(areas[i]);
    setDirty(false);
    ++m_nDrawPasses;
    if (m_pWindow)
    {
        // All areas are presented before the single flush, after the whole canvas is up to date.
        for (std::int32_t i = 0; i < count; ++i)
            m_pWindow->present(areas[i]);
        m_pWindow->flush();
    }
    return count;
}

void CFrame::paintArea(const CRect& area)
{
    // Areas are in frame coordinates, so an offset or clip left by earlier drawing would shift or
    // cut the picture.
    m_context.setOffset(CPoint());
    m_context.resetClipRect();
    drawRect(&m_context, area);
}

void CFrame::idle()
{
    // Input and tooltip timing run before update so that what they change is painted in the same
    // turn.
    if (m_pWindow)
        m_pWindow->pollEvents();
    if (m_pTooltipSupport)
        m_pTooltipSupport->idle();
    update();
}

void CFrame::redraw()
{
    m_bNeedsFullRedraw = true;
    update();
}

void CFrame::draw(CDrawContext* context)
{
    drawRect(context, m_size);
}

void CFrame::drawRect(CDrawContext* context, const CRect& updateRect)
{
    if (!context)
        return;
    CViewContainer::drawRect(context, updateRect);
    // The tooltip is drawn after the views so that it lies on top, and just when it lives in the
    // canvas instead of its own popup. The clip keeps it inside the area being repainted, leaving
    // the pixels around it as they are.
    if (m_pTooltipSupport && m_pTooltipSupport->isShowing() && !m_pTooltipSupport->isInPopup() &&
        m_pTooltipSupport->getTooltipRect().rectOverlap(updateRect))
    {
        context->pushClipRect(updateRect);
        m_pTooltipSupport->draw(context);
        context->popClipRect();
    }
}

bool CFrame::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "CFrame") == 0) || CViewContainer::isTypeOf(type);
}

// The frame paints the system's button face beneath its background when it is transparent,
// and blends the background bitmap over it by alpha.
void CFrame::drawBackgroundRect(CDrawContext* context, const CRect& rect)
{
    // Beneath an opaque background that covers the area the fill would not show.
    bool hidden = false;
    if (m_pBackground && m_pBackground->isOpaque())
    {
        // The bitmap's rectangle in the frame, shifted by the background offset and cut to the
        // frame. With a 300 pixel wide opaque bitmap at offset 0 in a 400 wide frame, a rect
        // spanning 0 to 100 needs no fill, but one spanning 250 to 350 meets it just up to 300 and
        // is filled first.
        CRect covered(m_size.left - m_backOffset.x, m_size.top - m_backOffset.y,
                      m_size.left - m_backOffset.x + m_pBackground->getWidth(),
                      m_size.top - m_backOffset.y + m_pBackground->getHeight());
        covered.bound(m_size);
        hidden = rect.intersect(covered) == rect;
    }
    if (!hidden)
    {
        // The caller's fill colour is put back afterwards, as the context is shared by all
        // drawing.
        const CColor fill = context->getFillColor();
        context->setFillColor(m_bTransparent ? buttonFace() : m_backgroundColor);
        context->fillRect(rect);
        context->setFillColor(fill);
    }
    drawBackgroundBitmap(context, rect);
}

bool CFrame::removeView(CView* view, bool withForget)
{
    // Whatever the caller asked, the modal view is removed without a forget. Its pointer is
    // cleared first, so the frame is no longer modal while the base class works.
    if (view && view == m_pModalView)
    {
        m_pModalView = nullptr;
        withForget = false;
    }
    return CViewContainer::removeView(view, withForget);
}

// Mouse ------------------------------------------------------------------------------------

void CFrame::updateMouseOver(CPoint where, const CButtonState& buttons)
{
    // Stays null when the pointer is outside a modal view, so the views behind it get no hover.
    CView* over = nullptr;
    if (m_pModalView)
    {
        if (m_pModalView->isVisible() && m_pModalView->getViewSize().pointInside(where))
        {
            over = m_pModalView;
            if (m_pModalView->isContainer())
                if (CView* inner = static_cast<CViewContainer*>(m_pModalView)
                                       ->deepViewAt(where, false, buttons))
                    over = inner;
        }
    }
    else
        over = deepViewAt(where, false, buttons);
    // Still the same view, or still none: no enter or exit is sent, but the tooltip support
    // follows the movement.
    if (over == m_pMouseOverView)
    {
        if (m_pTooltipSupport)
            m_pTooltipSupport->onMouseMoved(over, where);
        return;
    }
    // The old view's exit comes before the new view's enter, and the member is null in between, so
    // code run by onMouseExited sees no hover view. Each view gets the position in its own
    // coordinates.
    if (CView* old = m_pMouseOverView)
    {
        m_pMouseOverView = nullptr;
        CPoint local = where;
        old->frameToLocal(local);
        old->onMouseExited(local, buttons);
        if (m_pTooltipSupport)
            m_pTooltipSupport->onMouseExited(old);
    }
    m_pMouseOverView = over;
    if (over)
    {
        CPoint local = where;
        over->frameToLocal(local);
        over->onMouseEntered(local, buttons);
        if (m_pTooltipSupport)
            m_pTooltipSupport->onMouseEntered(over, where);
    }
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (m_pTooltipSupport)
        m_pTooltipSupport->onMouseDown(where);
    // A press starts a new gesture, so whatever an earlier one left behind is dropped.
    m_pCaptureView = nullptr;
    m_pMouseDownView = nullptr;
    if (m_pModalView)
    {
        // A press outside the modal view goes nowhere and leaves the focus alone.
        if (!m_pModalView->isVisible() || !m_pModalView->getMouseEnabled() ||
            !m_pModalView->hitTest(where, buttons))
            return kMouseEventNotHandled;
        CView* modal = m_pModalView;
        CPoint local = where;
        const CMouseEventResult result = modal->onMouseDown(local, buttons);
        // The handler may have closed the modal view, so it gets the mouse just if it is still a
        // child.
        if (result == kMouseEventHandled && isChild(modal))
            m_pCaptureView = m_pMouseDownView = modal;
        return result;
    }

    // Focus moves before the press is delivered, so the old focus view has finished its looseFocus
    // by the time the pressed view reacts.
    CView* target = deepViewAt(where, true, buttons);
    if (target && target->wantsFocus())
        setFocusView(target);
    else
        setFocusView(nullptr);

    const CMouseEventResult result = CViewContainer::onMouseDown(where, buttons);
    // The deepest view that keeps the mouse for this gesture.
    CView* capture = m_pMouseDownView;
    // Each container knows the child that captured inside it, so following the chain from frame to
    // panel to knob ends at the knob. A container without a captured child is itself the capture.
    while (capture && capture->isContainer())
    {
        CView* inner = static_cast<CViewContainer*>(capture)->getCapturedChild();
        if (!inner)
            break;
        capture = inner;
    }
    m_pCaptureView = capture;
    return result;
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    // Cleared before delivery, so getMouseDownView already answers null while the release is
    // handled.
    m_pCaptureView = nullptr;
    return CViewContainer::onMouseUp(where, buttons);
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    updateMouseOver(where, buttons);
    // The hit test applies while the modal view does not hold a press. Once it does, moves take
    // the container's path below, so a drag can go on beyond its edge.
    if (m_pModalView && m_pMouseDownView != m_pModalView)
    {
        if (!m_pModalView->isVisible() || !m_pModalView->getMouseEnabled() ||
            !m_pModalView->hitTest(where, buttons))
            return kMouseEventNotHandled;
        CPoint local = where;
        return m_pModalView->onMouseMoved(local, buttons);
    }
    return CViewContainer::onMouseMoved(where, buttons);
}

void CFrame::onMouseLeftWindow()
{
    if (CView* old = m_pMouseOverView)
    {
        m_pMouseOverView = nullptr;
        // No real position exists any more; (-1, -1) lies outside the view's local area.
        CPoint local(-1, -1);
        old->onMouseExited(local, 0);
        if (m_pTooltipSupport)
            m_pTooltipSupport->onMouseExited(old);
    }
}

bool CFrame::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons)
{
    if (m_pModalView)
    {
        // A wheel turn outside the modal view's mouseable area is dropped, not passed to the views
        // behind it.
        if (!m_pModalView->isVisible() || !m_pModalView->getMouseEnabled() ||
            !m_pModalView->getMouseableArea().pointInside(where))
            return false;
        return m_pModalView->onWheel(where, distance, buttons);
    }
    return CViewContainer::onWheel(where, distance, buttons);
}

CMouseEventResult CFrame::mouseDown(CCoord x, CCoord y, CButtonState buttons)
{
    CPoint where(x, y);
    return onMouseDown(where, buttons);
}

CMouseEventResult CFrame::mouseUp(CCoord x, CCoord y, CButtonState buttons)
{
    CPoint where(x, y);
    return onMouseUp(where, buttons);
}

CMouseEventResult CFrame::mouseMoved(CCoord x, CCoord y, CButtonState buttons)
{
    CPoint where(x, y);
    return onMouseMoved(where, buttons);
}

bool CFrame::mouseWheel(CCoord x, CCoord y, float distance, CButtonState buttons)
{
    return onWheel(CPoint(x, y), distance, buttons);
}

// Keys -------------------------------------------------------------------------------------

std::int32_t CFrame::onKeyDown(CKeyCode& keyCode)
{
    // The modal view's answer is final: a key it does not handle is not offered to the focus view.
    if (m_pModalView)
        return m_pModalView->onKeyDown(keyCode);
    if (m_pFocusView)
        return m_pFocusView->onKeyDown(keyCode);
    return kKeyNotHandled;
}

std::int32_t CFrame::onKeyUp(CKeyCode& keyCode)
{
    if (m_pModalView)
        return m_pModalView->onKeyUp(keyCode);
    if (m_pFocusView)
        return m_pFocusView->onKeyUp(keyCode);
    return kKeyNotHandled;
}

std::int32_t CFrame::keyDown(std::int32_t character, std::uint8_t virt, std::uint8_t modifier)
{
    CKeyCode key{character, virt, modifier};
    return onKeyDown(key);
}

std::int32_t CFrame::keyUp(std::int32_t character, std::uint8_t virt, std::uint8_t modifier)
{
    CKeyCode key{character, virt, modifier};
    return onKeyUp(key);
}

bool CFrame::setFocusView(CView* view)
{
    if (view && !isChildDeep(view))
        return false;
    if (view == m_pFocusView)
        return true;
    // The member changes before looseFocus is called, so that call may itself move the focus. The
    // second test then skips takeFocus for a view that has already lost it again.
    CView* old = m_pFocusView;
    m_pFocusView = view;
    if (old)
        old->looseFocus();
    if (view && m_pFocusView == view)
        view->takeFocus();
    return true;
}

// Modal view, tooltips, native messages -----------------------------------------------------

bool CFrame::setModalView(CView* view)
{
    if (view == m_pModalView)
        return true;
    // One modal view does not replace another; the first must be taken down with null.
    if (view && m_pModalView)
        return false;
    if (!view)
    {
        CView* old = m_pModalView;
        m_pModalView = nullptr;
        removeView(old, false);
        return true;
    }
    if (!addView(view))
        return false;
    m_pModalView = view;
    // Ends the hover of a view that the modal view now cuts off from the mouse.
    onMouseLeftWindow();
    return true;
}

void CFrame::setTooltipSupport(CTooltipSupport* support)
{
    if (support == m_pTooltipSupport)
        return;
    // The new support is held before the old one is let go. The old tooltip's area is invalidated
    // while its rectangle can still be asked for, so the next update paints over it.
    if (support)
        support->remember();
    if (CTooltipSupport* old = m_pTooltipSupport)
    {
        m_pTooltipSupport = nullptr;
        if (old->isShowing())
            invalidate(old->getTooltipRect());
        old->detachFrame();
        old->forget();
    }
    m_pTooltipSupport = support;
}

std::int32_t CFrame::dispatchNativeMessage(std::uint32_t message, std::uintptr_t wParam,
                                           std::intptr_t lParam)
{
    // The hook sees every message; the children are offered command messages alone.
    if (m_nativeMessageHook && m_nativeMessageHook(message, wParam, lParam) == kNativeMessageTaken)
        return kNativeMessageTaken;
    if (message != kNativeCommandMessage)
        return kNativeMessagePassed;
    // Goes by index and reads the size each round, because a handler may add or remove children,
    // which would invalidate iterators.
    for (std::size_t i = 0; i < m_children.size(); ++i)
    {
        CView* child = m_children[i];
        if (!child->getMouseEnabled())
            continue;
        if (child->nativeMessage(&m_context, m_pSystemWindow, message, wParam, lParam) ==
            kNativeMessageTaken)
            return kNativeMessageTaken;
    }
    return kNativeMessagePassed;
}

std::int32_t CFrame::postNativeCommand(std::int32_t id, std::int32_t notification, void* sender)
{
    return dispatchNativeMessage(kNativeCommandMessage, makeCommandWParam(id, notification),
                                 reinterpret_cast<std::intptr_t>(sender));
}

void CFrame::onViewRemoved(CView* view)
{
    // True for the leaving view itself and for anything inside it, since removing a container
    // takes its whole subtree along.
    auto within = [view](CView* candidate)
    {
        if (!candidate)
            return false;
        if (candidate == view)
            return true;
        return view->isContainer() && static_cast<CViewContainer*>(view)->isChildDeep(candidate);
    };
    if (within(m_pCaptureView))
        m_pCaptureView = nullptr;
    if (within(m_pMouseOverView))
    {
        if (m_pTooltipSupport)
            m_pTooltipSupport->onViewRemoved(m_pMouseOverView);
        m_pMouseOverView = nullptr;
    }
    if (within(m_pFocusView))
    {
        // Cleared before looseFocus, so a view that answers by calling setFocusView(nullptr) finds
        // nothing left to do.
        CView* old = m_pFocusView;
        m_pFocusView = nullptr;
        old->looseFocus();
    }
    if (within(m_pModalView))
        m_pModalView = nullptr;
    if (m_pTooltipSupport)
        m_pTooltipSupport->onViewRemoved(view);
}
