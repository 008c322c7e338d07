// A handle bitmap travelling along a straight track over a background bitmap. The style names
// the orientation (kHorizontal, kVertical) and the end where the minimum lies (kLeft or kRight;
// kTop or kBottom). The handle's leading edge moves from the travel start to start + range.
//
// Mouse: with free click (the default) a press anywhere puts the handle's centre under the
// pointer; without it only a press on the handle drags, keeping the grab point. Shift drags
// finely (by 1 ÷ zoom factor, 10 by default); Ctrl + left click returns to the default value; the
// wheel and the arrow keys step by the wheel increment (a tenth of it with Shift).
#pragma once

#include "toolkit/CControl.h"

#include <cstdint>

class CSlider : public CControl
{
public:
    // Travel from `minPos` to `maxPos`: the handle's left (or top) edge in parent coordinates.
    CSlider(const CRect& size, CControlListener* listener, std::int32_t tag, CCoord minPos,
            CCoord maxPos, CBitmap* handle, CBitmap* background, const CPoint& offset = CPoint(),
            std::int32_t style = kLeft | kHorizontal);
    // Travel from `offsetHandle` (relative to the control's top-left corner; its other coordinate
    // places the handle across the track) over `rangeHandle` pixels.
    CSlider(const CRect& size, CControlListener* listener, std::int32_t tag,
            const CPoint& offsetHandle, CCoord rangeHandle, CBitmap* handle, CBitmap* background,
            const CPoint& offset = CPoint(), std::int32_t style = kLeft | kHorizontal);
    ~CSlider() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
    // Up and Right step up by the wheel increment, Down and Left step down (a tenth with Shift).
    std::int32_t onKeyDown(CKeyCode& keyCode) override;

    // Where the handle lies for the current value, in parent coordinates.
    CRect getHandleRect() const;

    void setHandle(CBitmap* handle);
    CBitmap* getHandle() const { return m_pHandle; }
    // The handle's offset in the control: travel start along the track, place across it.
    void setOffsetHandle(const CPoint& offset);
    CPoint getOffsetHandle() const;
    CCoord getRangeHandle() const { return m_nRangeHandle; }
    void setStyle(std::int32_t style) { m_nStyle = style; }
    std::int32_t getStyle() const { return m_nStyle; }
    // Draws the handle blended by its alpha.
    void setDrawTransparentHandle(bool transparent) { m_bDrawTransparentHandle = transparent; }
    bool getDrawTransparentHandle() const { return m_bDrawTransparentHandle; }
    void setFreeClick(bool freeClick) { m_bFreeClick = freeClick; }
    bool getFreeClick() const { return m_bFreeClick; }
    void setZoomFactor(float factor) { m_fZoomFactor = factor; }
    float getZoomFactor() const { return m_fZoomFactor; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;

protected:
    bool isHorizontal() const { return (m_nStyle & kVertical) == 0; }
    // The minimum lies at the right or bottom end.
    bool isReversed() const { return (m_nStyle & (kRight | kBottom)) != 0; }
    // Value as a travel fraction 0 (track start) to 1 (track end).
    float travelFraction() const;
    void setFromTravelFraction(float fraction);
    CCoord handleLength() const;
    // Coordinate of `where` along the track.
    CCoord alongTrack(const CPoint& where) const;
    // Copies value, range and settings into a copy made by newCopy.
    void copyStateTo(CSlider& copy) const;

    CBitmap* m_pHandle = nullptr;
    std::int32_t m_nStyle;
    // Travel start along the track and place across it, relative to the control's top-left.
    CCoord m_nMinPos = 0;
    CCoord m_nCrossPos = 0;
    CCoord m_nRangeHandle = 0;
    bool m_bDrawTransparentHandle = true;
    bool m_bFreeClick = true;
    float m_fZoomFactor = 10.f;

    // State of the gesture in progress: travel fraction and pointer place at the last anchor
    // (the press, or the last place before Shift changed), and the pointer's last place.
    bool m_bFine = false;
    CCoord m_nAnchor = 0;
    float m_fAnchorFraction = 0.f;
    CCoord m_nLastPosition = 0;
};
