/*
 * Default behaviour for a visible element: it paints an optional background, ignores input, and
 * keeps a dirty flag that drawing clears. Geometry lives in the parent container's coordinates, so
 * the code that invalidates screen areas first walks the parent chain to get frame coordinates.
 * Frame and parent pointers are null while detached, and the methods that use the frame check it
 * first. Small byte blocks can be attached by id and are searched linearly.
 */
#include "toolkit/CView.h"

#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CFrame.h"
#include "toolkit/CViewContainer.h"

#include <atomic>
#include <cstring>

namespace
{
// Atomic, so views built or destroyed on different threads still count correctly.
std::atomic<std::int32_t> g_nLiveViews{0};
}

CView::CView(const CRect& size) : m_size(size), m_mouseableArea(size)
{
    ++g_nLiveViews;
}

CView::~CView()
{
    // Gives back the reference that setBackground took.
    if (m_pBackground)
        m_pBackground->forget();
    --g_nLiveViews;
}

std::int32_t CView::getLiveCount()
{
    return g_nLiveViews.load();
}

void CView::draw(CDrawContext* context)
{
    drawBackground(context);
    setDirty(false);
}

void CView::drawRect(CDrawContext* context, const CRect& /*updateRect*/)
{
    draw(context);
}

void CView::drawBackground(CDrawContext* context)
{
    if (!m_pBackground)
        return;
    if (m_bTransparent)
        m_pBackground->drawAlphaBlend(context, m_size, m_backOffset);
    else
        m_pBackground->draw(context, m_size, m_backOffset);
}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseEntered(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseExited(CPoint&, const CButtonState&)
{
    return kMouseEventNotImplemented;
}

bool CView::onWheel(const CPoint&, const float&, const CButtonState&)
{
    return false;
}

bool CView::hitTest(const CPoint& where, const CButtonState& /*buttons*/)
{
    // Tests the mouse area rather than the view size, so the clickable region may differ from the
    // drawn one.
    return m_mouseableArea.pointInside(where);
}

std::int32_t CView::onKeyDown(CKeyCode&)
{
    return kKeyNotHandled;
}
std::int32_t CView::onKeyUp(CKeyCode&)
{
    return kKeyNotHandled;
}

std::int32_t CView::nativeMessage(CDrawContext*, void*, std::uint32_t, std::uintptr_t,
                                  std::intptr_t)
{
    return kNativeMessagePassed;
}

void CView::setVisible(bool visible)
{
    // An unchanged state returns early and causes no redraw.
    if (m_bVisible == visible)
        return;
    m_bVisible = visible;
    // Whatever lay beneath must show (or be covered) again.
    if (m_pParentFrame)
        m_pParentFrame->invalidate(getFrameRect());
    setDirty(true);
}

void CView::setViewSize(const CRect& size, bool invalidate)
{
    // The old rectangle must be invalidated before m_size changes, because getFrameRect reads it;
    // afterwards the vacated area could no longer be found.
    if (invalidate && m_pParentFrame)
        m_pParentFrame->invalidate(getFrameRect());
    m_size = size;
    // A custom mouse area is lost here, so callers must set it again after resizing.
    m_mouseableArea = size;
    if (invalidate)
        setDirty(true);
}

void CView::setBackground(CBitmap* background)
{
    if (background == m_pBackground)
        return;
    // The view holds its own reference to the bitmap; null is accepted and just clears the
    // background.
    if (background)
        background->remember();
    if (m_pBackground)
        m_pBackground->forget();
    m_pBackground = background;
    setDirty(true);
}

VSTGUIEditorInterface* CView::getEditor() const
{
    return m_pParentFrame ? m_pParentFrame->getEditor() : nullptr;
}

CPoint& CView::localToFrame(CPoint& point) const
{
    // Adds the origin of each enclosing container except the outermost. For a view in a container
    // at (10, 20) directly inside the frame, (5, 5) becomes (15, 25). A detached view has no
    // parent, so the point stays unchanged.
    for (const CViewContainer* parent = m_pParentView; parent; parent = parent->getParentView())
    {
        if (parent->getParentView() == nullptr)
            break; // the frame's own coordinates are the frame coordinates
        point.offset(parent->getViewSize().left, parent->getViewSize().top);
    }
    return point;
}

CPoint& CView::frameToLocal(CPoint& point) const
{
    CPoint origin;
    // Converting the origin yields the total offset, which is then subtracted: with the container
    // at (10, 20), (15, 25) goes back to (5, 5).
    localToFrame(origin);
    point.offset(-origin.x, -origin.y);
    return point;
}

CRect CView::getFrameRect() const
{
    CPoint origin;
    localToFrame(origin);
    CRect r = m_size;
    return r.offset(origin);
}

bool CView::attached(CView* /*parent*/)
{
    return true;
}

bool CView::removed(CView* /*parent*/)
{
    return true;
}

bool CView::setAttribute(CViewAttributeID id, std::int32_t size, const void* data)
{
    // Null data is accepted only with size 0, which stores an empty block that still counts as
    // present.
    if (size < 0 || (size > 0 && !data))
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (Attribute& a : m_attributes)
    {
        if (a.id == id)
        {
            a.bytes.assign(bytes, bytes + size);
            return true;
        }
    }
    m_attributes.push_back(Attribute{id, std::vector<std::uint8_t>(bytes, bytes + size)});
    return true;
}

bool CView::getAttributeSize(CViewAttributeID id, std::int32_t& outSize) const
{
    for (const Attribute& a : m_attributes)
    {
        if (a.id == id)
        {
            outSize = static_cast<std::int32_t>(a.bytes.size());
            return true;
        }
    }
    return false;
}

bool CView::getAttribute(CViewAttributeID id, std::int32_t inSize, void* outData,
                         std::int32_t& outSize) const
{
    for (const Attribute& a : m_attributes)
    {
        if (a.id != id)
            continue;
        // Set before the fit check, so a caller whose buffer is null or too small learns the size
        // needed. With an unknown id outSize is left untouched.
        outSize = static_cast<std::int32_t>(a.bytes.size());
        if (!outData || inSize < outSize)
            return false;
        // An empty vector may return a null data pointer, which must not reach memcpy.
        if (outSize > 0)
            std::memcpy(outData, a.bytes.data(), a.bytes.size());
        return true;
    }
    return false;
}

const void* CView::getAttributePointer(CViewAttributeID id, std::int32_t* outSize) const
{
    for (const Attribute& a : m_attributes)
    {
        if (a.id != id)
            continue;
        if (outSize)
            *outSize = static_cast<std::int32_t>(a.bytes.size());
        // May be null for an empty block too, so the pointer alone does not prove that the
        // attribute is missing.
        return a.bytes.data();
    }
    return nullptr;
}

bool CView::removeAttribute(CViewAttributeID id)
{
    for (auto it = m_attributes.begin(); it != m_attributes.end(); ++it)
    {
        if (it->id == id)
        {
            m_attributes.erase(it);
            return true;
        }
    }
    return false;
}

bool CView::isTypeOf(const char* type) const
{
    return type && std::strcmp(type, "CView") == 0;
}
