/*
 * Draws a level as two complementary pieces of an unlit and a lit bitmap, split at a whole number
 * of LEDs. Each drawing moves the shown level towards the value, jumping up at once but falling in
 * limited steps, and the dirty test stays true while a fall is unfinished.
 */
#include "toolkit/CVuMeter.h"

#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"

#include <algorithm>
#include <cstring>

CVuMeter::CVuMeter(const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, std::int32_t nbLed,
                   std::int32_t style)
    : CControl(size, nullptr, 0, nullptr), m_nNbLed(nbLed), m_nStyle(style)
{
    setOnBitmap(onBitmap);
    setOffBitmap(offBitmap);
}

CVuMeter::~CVuMeter()
{
    // Passing null releases the meter's references.
    setOnBitmap(nullptr);
    setOffBitmap(nullptr);
}

void CVuMeter::setOnBitmap(CBitmap* bitmap)
{
    // Remember comes before forget so that setting the current bitmap again cannot destroy it in
    // between.
    if (bitmap)
        bitmap->remember();
    if (m_pOnBitmap)
        m_pOnBitmap->forget();
    m_pOnBitmap = bitmap;
    setDirty(true);
}

void CVuMeter::setOffBitmap(CBitmap* bitmap)
{
    if (bitmap)
        bitmap->remember();
    if (m_pOffBitmap)
        m_pOffBitmap->forget();
    m_pOffBitmap = bitmap;
    setDirty(true);
}

float CVuMeter::fraction() const
{
    const float range = m_fMax - m_fMin;
    // An empty range gives 0 instead of dividing by zero.
    const float f = range != 0.f ? (m_fValue - m_fMin) / range : 0.f;
    // NaN counts as silence.
    return f > 0.f ? std::min(f, 1.f) : 0.f;
}

bool CVuMeter::isDirty() const
{
    return CControl::isDirty() || m_fShownFraction > fraction();
}

void CVuMeter::draw(CDrawContext* context)
{
    // With 0.8 shown, a step of 0.1 and a value at 0.5, successive drawings show 0.7, 0.6 and 0.5.
    const float shown = std::max(m_fShownFraction - m_fDecreaseValue, fraction());
    m_fShownFraction = shown;
    // Adding 0.5 before truncating rounds to the nearest LED: 10 LEDs at 0.46 give 5.1, so 5 light
    // up.
    m_nLitLeds = m_nNbLed > 0
                     ? std::clamp(static_cast<std::int32_t>(m_nNbLed * shown + 0.5f), 0, m_nNbLed)
                     : 0;
    const float litFraction = m_nNbLed > 0 ? static_cast<float>(m_nLitLeds) / m_nNbLed : 0.f;

    CRect onRect = m_size, offRect = m_size;
    CPoint onFrom, offFrom;
    if (m_nStyle & kHorizontal)
    {
        const auto lit = static_cast<CCoord>(litFraction * static_cast<float>(m_size.width()));
        onRect.right = m_size.left + lit;
        offRect.left = m_size.left + lit;
        offFrom = CPoint(lit, 0);
    }
    else
    {
        const auto lit = static_cast<CCoord>(litFraction * static_cast<float>(m_size.height()));
        // At a height of 100 with a quarter lit, the lower 25 rows come from the lit bitmap
        // starting at row 75, and the upper 75 from the unlit one.
        offRect.bottom = m_size.bottom - lit;
        onRect.top = m_size.bottom - lit;
        onFrom = CPoint(0, m_size.height() - lit);
    }
    auto blit = [this, context](CBitmap* bitmap, const CRect& rect, const CPoint& from)
    {
        if (!bitmap || rect.isEmpty())
            return;
        if (m_bTransparent)
            bitmap->drawAlphaBlend(context, rect, from);
        else
            bitmap->draw(context, rect, from);
    };
    blit(m_pOffBitmap, offRect, offFrom);
    blit(m_pOnBitmap, onRect, onFrom);
    // Resets only the base flag; isDirty still compares the shown level with the value.
    CControl::setDirty(false);
}

bool CVuMeter::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "CVuMeter") == 0) || CControl::isTypeOf(type);
}

CView* CVuMeter::newCopy() const
{
    // The constructor takes the copy's own bitmap references. The shown level is not copied, so
    // the copy starts from 0.
    auto* copy = new CVuMeter(m_size, m_pOnBitmap, m_pOffBitmap, m_nNbLed, m_nStyle);
    copyControlStateTo(*copy);
    copy->m_fDecreaseValue = m_fDecreaseValue;
    return copy;
}
