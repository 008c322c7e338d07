/*
 * Draws a logarithmic knob by showing one image of a vertical film strip, chosen from the knob's
 * position. The strip is the background bitmap and there is no separate handle; dragging and value
 * conversion stay in CLogKnob.
 */
#include "editor/controls/CAnimLogKnob.h"

#include "toolkit/CBitmap.h"

CAnimLogKnob::CAnimLogKnob(const CRect& size, CControlListener* listener, int32_t tag,
                           int32_t images, int32_t imageHeight, CBitmap* filmStrip,
                           const CPoint& offset, float base)
    : CLogKnob(size, listener, tag, filmStrip, nullptr, offset, base), m_nImages(images),
      m_nImageHeight(imageHeight)
{
    setInsetValue(0);
}

CAnimLogKnob::~CAnimLogKnob() = default;

// Cuts the scaled position down to a whole image. With 5 images of height 40, last is 160;
// position 0.625 gives 100, cut to 80, the third image.
int32_t CAnimLogKnob::getImageOffset() const
{
    const float position = m_fValue;
    // The negated test also catches NaN, and a zero height must not reach the modulo.
    if (!(position >= 0.f) || m_nImageHeight <= 0)
        return 0;
    const int32_t last = (m_nImages - 1) * m_nImageHeight;
    const int32_t offset = static_cast<int32_t>(position * static_cast<float>(last));
    if (offset >= last)
        return offset;
    return offset - offset % m_nImageHeight;
}

void CAnimLogKnob::draw(CDrawContext* context)
{
    if (m_pBackground)
    {
        const CPoint where(0, getImageOffset());
        if (getTransparency())
            m_pBackground->drawAlphaBlend(context, m_size, where);
        else
            m_pBackground->draw(context, m_size, where);
    }
    setDirty(false);
}

CView* CAnimLogKnob::newCopy() const
{
    auto* copy = new CAnimLogKnob(m_size, m_pListener, m_nTag, m_nImages, m_nImageHeight,
                                  m_pBackground, m_backOffset, m_fBase);
    copyStateTo(*copy);
    return copy;
}
