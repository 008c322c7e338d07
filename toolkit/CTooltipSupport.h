// Shows a view's tooltip (its kCViewTooltipAttribute text) once the mouse has rested over it for
// the delay, and hides it on a press or when the mouse leaves the view. The frame's idle calls
// idle(), which compares the clock with the time of the mouse's last movement; a frame on a
// live window also starts the window's timer for the delay. On a live window the tooltip shows
// in a popup of its own below the mouse, so that it is whole even at the window's edge; a
// headless frame draws it on top of everything, near the mouse, inside the frame. A line feed
// in the text starts a new line.
#pragma once

#include "toolkit/CPoint.h"
#include "toolkit/CRect.h"
#include "toolkit/CReferenceCounter.h"

#include <cstdint>
#include <string>
#include <vector>

class CDrawContext;
class CFrame;
class CView;

class CTooltipSupport : public CReferenceCounter
{
public:
    // Milliseconds of a monotonic clock.
    using Clock = std::uint64_t (*)();

    // `delay` in milliseconds; a null clock uses platform::tickCount. With a frame, it registers
    // itself there and the frame owns it (the creator does not forget it); without one, the
    // creator holds its reference.
    CTooltipSupport(CFrame* frame, std::int32_t delay = 1000, Clock clock = nullptr);
    ~CTooltipSupport() override;

    void setClock(Clock clock);
    void setDelay(std::int32_t delay) { m_nDelay = delay; }
    std::int32_t getDelay() const { return m_nDelay; }

    // Mouse reports from the frame (`where` in frame coordinates).
    void onMouseEntered(CView* view, const CPoint& where);
    void onMouseExited(CView* view);
    void onMouseMoved(CView* view, const CPoint& where);
    void onMouseDown(const CPoint& where);
    // The view is going away.
    void onViewRemoved(CView* view);
    // Shows the tooltip when the mouse has rested long enough over a view that has one.
    void idle();

    bool isShowing() const { return m_bShowing; }
    // Shown in the window's popup rather than drawn by the frame.
    bool isInPopup() const { return m_bInPopup; }
    // The text shown (empty while hidden) and the view it belongs to.
    const std::string& getText() const { return m_text; }
    CView* getCurrentView() const { return m_pView; }
    // Where the tooltip box is drawn (frame coordinates; empty while hidden).
    const CRect& getTooltipRect() const { return m_tipRect; }
    // Draws the box; called by the frame after everything else.
    void draw(CDrawContext* context);

    // The frame is being destroyed.
    void detachFrame() { m_pFrame = nullptr; }

private:
    void hide();
    void show();
    void restartWait();
    void drawBox(CDrawContext* context, const CRect& box) const;
    std::uint64_t now() const;

    CFrame* m_pFrame;
    Clock m_pClock;
    std::int32_t m_nDelay;
    CView* m_pView = nullptr;
    CPoint m_lastPoint;
    std::uint64_t m_nRestSince = 0;
    bool m_bShowing = false;
    bool m_bSuppressed = false;
    bool m_bInPopup = false;
    std::string m_text;
    // The text split at its line feeds.
    std::vector<std::string> m_lines;
    CRect m_tipRect;
};
