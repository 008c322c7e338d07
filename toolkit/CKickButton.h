// A momentary button: its value is the maximum while it is held down with the pointer over it
// and returns to the minimum when the pointer leaves it or the button is released; every change
// is reported. It draws the first image of its bitmap while up and the second (one image height
// further down) while pressed.
#pragma once

#include "toolkit/CControl.h"

#include <cstdint>

class CKickButton : public CControl
{
public:
    // One image per control height.
    CKickButton(const CRect& size, CControlListener* listener, std::int32_t tag,
                CBitmap* background, const CPoint& offset = CPoint());
    CKickButton(const CRect& size, CControlListener* listener, std::int32_t tag,
                CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint());
    ~CKickButton() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    void setHeightOfOneImage(CCoord height) { m_nHeightOfOneImage = height; }
    CCoord getHeightOfOneImage() const { return m_nHeightOfOneImage; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;

protected:
    void setPressed(bool pressed);

    CCoord m_nHeightOfOneImage;
};
