/*
 * Draws a knob by picking one image out of a vertical strip and painting it at the control's
 * position. getImageIndex() turns the value into an image number, and draw() turns that number
 * into a vertical offset in the background bitmap. Value range and listener handling stay with the
 * base class.
 */
#include "toolkit/CAnimKnob.h"

#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"

#include <cmath>
#include <cstring>

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, std::int32_t tag,
                     std::int32_t subPixmaps, CCoord heightOfOneImage, CBitmap* background,
                     const CPoint& offset)
    : CKnob(size, listener, tag, background, nullptr, offset), m_nSubPixmaps(subPixmaps),
      m_nHeightOfOneImage(heightOfOneImage)
{
    m_nInset = 0;
}

// A strip 9100 high on a control 100 high gives 91 images. A null background or an empty control
// gives 0, for which getImageIndex() answers 0.
CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, std::int32_t tag,
                     CBitmap* background, const CPoint& offset)
    : CAnimKnob(size, listener, tag,
                background && size.height() > 0 ? background->getHeight() / size.height() : 0,
                size.height(), background, offset)
{
}

CAnimKnob::~CAnimKnob() = default;

std::int32_t CAnimKnob::getImageIndex() const
{
    if (m_nHeightOfOneImage <= 0 || m_nSubPixmaps <= 1)
        return 0;
    const float range = m_fMax - m_fMin;
    float position = range != 0.f ? (m_fValue - m_fMin) / range : 0.f;
    if (m_bInverseBitmap)
        position = 1.f - position;
    // Written as a negation so that NaN also ends here, before the conversion to an integer that
    // is undefined for it.
    if (!(position > 0.f))
        return 0;
    // Truncation: the last image belongs to the top of the range alone.
    const std::int32_t last = m_nSubPixmaps - 1;
    // Works in strip pixels: 91 images of 40 pixels give a lastOffset of 3600, so 0.5 becomes 1800
    // / 40 = 45 and 0.999 becomes 3596 / 40 = 89. Positions above 1 are capped at the last image
    // below.
    const float lastOffset = static_cast<float>(last * m_nHeightOfOneImage);
    const float pixels = position * lastOffset;
    if (pixels >= lastOffset)
        return last;
    return static_cast<std::int32_t>(pixels) / m_nHeightOfOneImage;
}

void CAnimKnob::draw(CDrawContext* context)
{
    if (m_pBackground)
    {
        const CPoint from(m_backOffset.x, m_backOffset.y + getImageIndex() * m_nHeightOfOneImage);
        if (m_bTransparent)
            m_pBackground->drawAlphaBlend(context, m_size, from);
        else
            m_pBackground->draw(context, m_size, from);
    }
    setDirty(false);
}

bool CAnimKnob::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "CAnimKnob") == 0) || CKnob::isTypeOf(type);
}

CView* CAnimKnob::newCopy() const
{
    auto* copy = new CAnimKnob(m_size, m_pListener, m_nTag, m_nSubPixmaps, m_nHeightOfOneImage,
                               m_pBackground, m_backOffset);
    copyStateTo(*copy);
    // The constructor takes no such flag, so the copy gets it separately.
    copy->m_bInverseBitmap = m_bInverseBitmap;
    return copy;
}
