#pragma once

#include "editor/controls/CLogKnob.h"

#include <cstdint>

// A logarithmic knob drawn as one image of a vertical film strip (its background bitmap).
class CAnimLogKnob : public CLogKnob
{
public:
    CAnimLogKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t images,
                 int32_t imageHeight, CBitmap* filmStrip, const CPoint& offset, float base);
    ~CAnimLogKnob() override;

    void draw(CDrawContext* context) override;
    CView* newCopy() const override;

    // Vertical offset in the strip of the image shown for the current position.
    int32_t getImageOffset() const;
    int32_t getImages() const { return m_nImages; }
    int32_t getImageHeight() const { return m_nImageHeight; }

protected:
    int32_t m_nImages;
    int32_t m_nImageHeight;
};
