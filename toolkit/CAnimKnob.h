// A knob drawn as one image of a vertical film strip: image k = value × (images − 1), truncated,
// so that with 91 images the positions 0, 0.5, 0.999 and 1 show images 0, 45, 89 and 90 and the
// last image appears only at the very top of the range. Mouse and wheel are the knob's.
#pragma once

#include "toolkit/CKnob.h"

#include <cstdint>

class CAnimKnob : public CKnob
{
public:
    // `subPixmaps` images of `heightOfOneImage` pixels each.
    CAnimKnob(const CRect& size, CControlListener* listener, std::int32_t tag,
              std::int32_t subPixmaps, CCoord heightOfOneImage, CBitmap* background,
              const CPoint& offset = CPoint());
    // One image per control height; as many as the strip holds.
    CAnimKnob(const CRect& size, CControlListener* listener, std::int32_t tag, CBitmap* background,
              const CPoint& offset = CPoint());
    ~CAnimKnob() override;

    void draw(CDrawContext* context) override;

    void setNumSubPixmaps(std::int32_t count) { m_nSubPixmaps = count; }
    std::int32_t getNumSubPixmaps() const { return m_nSubPixmaps; }
    void setHeightOfOneImage(CCoord height) { m_nHeightOfOneImage = height; }
    CCoord getHeightOfOneImage() const { return m_nHeightOfOneImage; }
    // With an inverse strip the first image stands for the maximum.
    void setInverseBitmap(bool inverse) { m_bInverseBitmap = inverse; }
    bool getInverseBitmap() const { return m_bInverseBitmap; }

    // Index of the image shown for the value member.
    std::int32_t getImageIndex() const;

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;

protected:
    std::int32_t m_nSubPixmaps;
    CCoord m_nHeightOfOneImage;
    bool m_bInverseBitmap = false;
};
