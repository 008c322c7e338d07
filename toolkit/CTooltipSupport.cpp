/*
 * Takes a tooltip from waiting to shown to hidden. Mouse reports set the current view and restart
 * the rest time; idle compares that time with the clock and calls show, which either hands a
 * picture to the window's popup or invalidates the frame area that draw later fills. hide undoes
 * whichever of the two was used. The current view is a plain pointer, so onViewRemoved must be
 * called before that view is destroyed.
 */
#include "toolkit/CTooltipSupport.h"

#include "platform/TickClock.h"
#include "toolkit/CCanvas.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CFrame.h"
#include "toolkit/CFrameWindow.h"
#include "toolkit/CView.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr CColor kTipBack{255, 255, 225, 255};
constexpr CColor kTipText{0, 0, 0, 255};
constexpr CCoord kPadding = 4;
constexpr CCoord kBelowPointer = 20;
} // namespace

CTooltipSupport::CTooltipSupport(CFrame* frame, std::int32_t delay, Clock clock)
    : m_pFrame(frame), m_pClock(clock), m_nDelay(delay)
{
    if (m_pFrame)
    {
        // The frame takes the creation reference over.
        m_pFrame->setTooltipSupport(this);
        forget();
    }
}

CTooltipSupport::~CTooltipSupport() = default;

// Readings of two clocks cannot be compared, so the rest time starts again on the new one.
void CTooltipSupport::setClock(Clock clock)
{
    m_pClock = clock;
    m_nRestSince = now();
}

std::uint64_t CTooltipSupport::now() const
{
    return m_pClock ? m_pClock() : platform::tickCount();
}

void CTooltipSupport::restartWait()
{
    m_nRestSince = now();
    if (m_pFrame && m_pView)
        if (CFrameWindow* window = m_pFrame->getPlatformWindow())
            window->startTimer(m_nDelay);
}

void CTooltipSupport::onMouseEntered(CView* view, const CPoint& where)
{
    hide();
    m_pView = view;
    m_lastPoint = where;
    m_bSuppressed = false;
    restartWait();
}

// An exit reported for a view that is no longer current must not end the wait begun for its
// successor.
void CTooltipSupport::onMouseExited(CView* view)
{
    if (view != m_pView)
        return;
    hide();
    m_pView = nullptr;
}

void CTooltipSupport::onMouseMoved(CView* view, const CPoint& where)
{
    if (view != m_pView)
    {
        onMouseEntered(view, where);
        return;
    }
    // Repeated reports of one point are not movement; counting them would keep putting the tooltip
    // off.
    if (where == m_lastPoint)
        return;
    m_lastPoint = where;
    if (!m_bShowing)
        restartWait();
}

void CTooltipSupport::onMouseDown(const CPoint& /*where*/)
{
    hide();
    // No tooltip again until the mouse reaches another view.
    m_bSuppressed = true;
}

void CTooltipSupport::onViewRemoved(CView* view)
{
    if (view != m_pView)
        return;
    hide();
    m_pView = nullptr;
}

void CTooltipSupport::idle()
{
    if (m_bShowing || !m_pView || m_bSuppressed || !m_pFrame)
        return;
    // With a delay of 1000 and a rest since 5000, 5999 is too early and 6000 is enough. A negative
    // delay is raised to 0, as the unsigned cast would make it a huge wait.
    if (now() - m_nRestSince < std::uint64_t(std::max<std::int32_t>(m_nDelay, 0)))
        return;
    std::int32_t size = 0;
    const void* text = m_pView->getAttributePointer(kCViewTooltipAttribute, &size);
    if (!text || size <= 0 || static_cast<const char*>(text)[0] == 0)
        return;
    show();
}

void CTooltipSupport::show()
{
    std::int32_t size = 0;
    const char* text =
        static_cast<const char*>(m_pView->getAttributePointer(kCViewTooltipAttribute, &size));
    // The stored block need not end in a zero byte, so its size limits the search for one.
    m_text.assign(text, strnlen(text, std::size_t(size)));
    m_lines.clear();
    // The text "a\nb" gives the lines "a" and "b"; a line feed at the very end adds an empty last
    // line.
    for (std::size_t start = 0;;)
    {
        const std::size_t end = m_text.find('\n', start);
        m_lines.push_back(m_text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }

    CDrawContext measure(nullptr);
    measure.setFont(kNormalFontSmall);
    CCoord widest = 0;
    for (const std::string& line : m_lines)
        widest = std::max(widest, measure.getStringWidth(line.c_str()));
    const CCoord width = widest + 2 * kPadding;
    // Lines are spaced by the font size, with padding above and below: three lines at size 10
    // would need 38.
    const CCoord height =
        measure.getFont().getSize() * static_cast<CCoord>(m_lines.size()) + 2 * kPadding;

    CFrameWindow* window = m_pFrame->getPlatformWindow();
    if (window && window->isAlive())
    {
        // The window places the popup on the screen; the box here is where it would start.
        CCanvas picture(width, height);
        CDrawContext context(&picture);
        drawBox(&context, CRect(0, 0, width, height));
        m_tipRect = CRect(m_lastPoint.x, m_lastPoint.y + kBelowPointer, m_lastPoint.x + width,
                          m_lastPoint.y + kBelowPointer + height);
        m_bShowing = true;
        m_bInPopup = true;
        window->showTooltip(picture, m_lastPoint);
        return;
    }

    const CRect bounds = m_pFrame->getViewSize();
    CCoord left = std::min(m_lastPoint.x, bounds.right - width);
    CCoord top = m_lastPoint.y + kBelowPointer;
    // A box that would pass the bottom edge goes above the mouse: with y 190, height 20 and bottom
    // 200, top changes from 210 to 168.
    if (top + height > bounds.bottom)
        top = m_lastPoint.y - height - 2;
    // These limits come last, so a box larger than the frame keeps its top left corner in view.
    left = std::max(left, bounds.left);
    top = std::max(top, bounds.top);
    m_tipRect = CRect(left, top, left + width, top + height);
    m_bShowing = true;
    m_pFrame->invalidate(m_tipRect);
}

// A popup is closed by the window, a drawn box by repainting its area, so m_tipRect is cleared
// after the invalidate. Once the frame is detached, just the state is reset.
void CTooltipSupport::hide()
{
    if (!m_bShowing)
        return;
    m_bShowing = false;
    if (m_bInPopup)
    {
        m_bInPopup = false;
        if (m_pFrame)
            if (CFrameWindow* window = m_pFrame->getPlatformWindow())
                window->hideTooltip();
    }
    else if (m_pFrame)
        m_pFrame->invalidate(m_tipRect);
    m_text.clear();
    m_lines.clear();
    m_tipRect = CRect();
}

void CTooltipSupport::draw(CDrawContext* context)
{
    if (!m_bShowing || m_bInPopup || !context)
        return;
    drawBox(context, m_tipRect);
}

void CTooltipSupport::drawBox(CDrawContext* context, const CRect& box) const
{
    context->setFillColor(kTipBack);
    context->setFrameColor(kTipText);
    context->setLineWidth(1);
    context->drawRect(box, kDrawFilledAndStroked);
    context->setFont(kNormalFontSmall);
    context->setFontColor(kTipText);
    // Each line is centred in a one-line box (the font size and the padding above and below)
    // that starts one font size below the previous line's.
    const CCoord lineHeight = context->getFont().getSize();
    CRect line(box.left + kPadding, box.top, box.right - kPadding,
               box.top + lineHeight + 2 * kPadding);
    for (const std::string& text : m_lines)
    {
        context->drawString(text.c_str(), line, false, kLeftText);
        line.offset(0, lineHeight);
    }
}
