/*
 * Turns the control's value into text and paints it in layers: background, edges, shadow, then
 * text. draw fills a local buffer through valueToText and hands it to drawText, which can also be
 * called directly with other text or another bitmap. The setters here store their value and mark
 * the display dirty, and drawText clears that mark. A copy gets size, bitmap and style from the
 * constructor and the rest from copyStateTo.
 */
#include "toolkit/CParamDisplay.h"

#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"
#include "vst/NumberText.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr CColor kLightEdge{255, 255, 255, 255};
constexpr CColor kDarkEdge{96, 96, 96, 255};
} // namespace

// The base gets no listener and tag 0, which is why copyStateTo has to assign both for a copy.
CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, std::int32_t style)
    : CControl(size, nullptr, 0, background), m_nStyle(style),
      m_font(CFontDesc::getStandardFont(kNormalFontSmall))
{
}

CParamDisplay::~CParamDisplay() = default;

void CParamDisplay::setStringConvert(StringConvert convert)
{
    // Leaves the callback with user data in place. valueToText asks this one first, so it must be
    // null for the other to be used.
    m_pStringConvert = convert;
    setDirty(true);
}

void CParamDisplay::setStringConvert(StringConvert2 convert, void* userData)
{
    m_pStringConvert2 = convert;
    m_pUserData = userData;
    setDirty(true);
}

void CParamDisplay::setFont(CFont fontId)
{
    setFont(CFontDesc::getStandardFont(fontId));
}

void CParamDisplay::setFont(const CFontDesc& font)
{
    m_font = font;
    setDirty(true);
}

void CParamDisplay::setTxtFace(std::int32_t face)
{
    m_font.setStyle(face);
    setDirty(true);
}

void CParamDisplay::setFontColor(CColor color)
{
    m_fontColor = color;
    setDirty(true);
}

void CParamDisplay::setBackColor(CColor color)
{
    m_backColor = color;
    setDirty(true);
}

void CParamDisplay::setFrameColor(CColor color)
{
    m_frameColor = color;
    setDirty(true);
}

void CParamDisplay::setShadowColor(CColor color)
{
    m_shadowColor = color;
    setDirty(true);
}

void CParamDisplay::setHoriAlign(CHoriTxtAlign align)
{
    m_nHoriTxtAlign = align;
    setDirty(true);
}

void CParamDisplay::setStyle(std::int32_t style)
{
    m_nStyle = style;
    setDirty(true);
}

void CParamDisplay::valueToText(float value, char* text) const
{
    // Ends the text before the callback runs, so one that writes nothing yields an empty text
    // instead of stack contents.
    text[0] = 0;
    if (m_pStringConvert)
        m_pStringConvert(value, text);
    else if (m_pStringConvert2)
        m_pStringConvert2(value, text, m_pUserData);
    else
        formatNumber(text, kTextSize, "%.2f", value);
    // Closes a text that filled all 256 bytes without a NUL, which leaves 255 characters. The
    // callback itself must stay within the buffer.
    text[kTextSize - 1] = 0;
}

void CParamDisplay::draw(CDrawContext* context)
{
    char text[kTextSize];
    valueToText(m_fValue, text);
    drawText(context, text);
}

void CParamDisplay::drawText(CDrawContext* context, const char* text, CBitmap* newBack)
{
    // Cleared before the early return, so a display with kNoDrawStyle does not stay dirty.
    setDirty(false);
    if (!context || (m_nStyle & kNoDrawStyle))
        return;

    if (CBitmap* back = newBack ? newBack : m_pBackground)
    {
        // From the back offset: on a window background this is the part behind the display.
        if (m_bTransparent)
            back->drawAlphaBlend(context, m_size, m_backOffset);
        else
            back->draw(context, m_size, m_backOffset);
    }
    else if (!m_bTransparent)
    {
        context->setFillColor(m_backColor);
        context->fillRect(m_size);
        if (!(m_nStyle & (k3DIn | k3DOut | kNoFrame)))
        {
            context->setFrameColor(m_frameColor);
            context->drawRect(m_size);
        }
    }

    // With both bits set k3DIn wins and the edges look sunken.
    if (m_nStyle & (k3DIn | k3DOut))
    {
        // Sunken: dark above and left, light below and right; raised the other way round.
        const bool sunken = (m_nStyle & k3DIn) != 0;
        // Right and bottom lie just outside the rectangle, so the last column is right - 1: a
        // display from 10 to 50 has its right edge at 49.
        const CPoint topLeft(m_size.left, m_size.top);
        const CPoint topRight(m_size.right - 1, m_size.top);
        const CPoint bottomLeft(m_size.left, m_size.bottom - 1);
        const CPoint bottomRight(m_size.right - 1, m_size.bottom - 1);
        context->setFrameColor(sunken ? kDarkEdge : kLightEdge);
        context->drawLine(bottomLeft, topLeft);
        context->drawLine(topLeft, topRight);
        context->setFrameColor(sunken ? kLightEdge : kDarkEdge);
        context->drawLine(topRight, bottomRight);
        context->drawLine(bottomRight, bottomLeft);
    }

    // An empty text ends here too, so nothing is filled behind it even with text transparency off.
    if ((m_nStyle & kNoTextStyle) || !text || !*text)
        return;
    context->setFont(m_font);
    if (m_nStyle & kShadowText)
    {
        // Drawn before the text, so that the text lies on top of its shadow.
        CRect shadow = m_size;
        shadow.offset(1, 1);
        context->setFontColor(m_shadowColor);
        context->drawString(text, shadow, false, m_nHoriTxtAlign);
    }
    context->setFontColor(m_fontColor);
    // Needed only with text transparency off, when the third argument below asks for a filled text
    // rectangle.
    context->setFillColor(m_backColor);
    context->drawString(text, m_size, !m_bTextTransparencyEnabled, m_nHoriTxtAlign);
}

bool CParamDisplay::isTypeOf(const char* type) const
{
    return (type && std::strcmp(type, "CParamDisplay") == 0) || CControl::isTypeOf(type);
}

CView* CParamDisplay::newCopy() const
{
    auto* copy = new CParamDisplay(m_size, m_pBackground, m_nStyle);
    copyStateTo(*copy);
    return copy;
}

void CParamDisplay::copyStateTo(CParamDisplay& copy) const
{
    copy.m_pListener = m_pListener;
    copy.m_nTag = m_nTag;
    copyControlStateTo(copy);
    copy.m_backOffset = m_backOffset;
    copy.m_pStringConvert = m_pStringConvert;
    copy.m_pStringConvert2 = m_pStringConvert2;
    // The pointer is shared, so the user data must outlive the copy as well.
    copy.m_pUserData = m_pUserData;
    copy.m_nHoriTxtAlign = m_nHoriTxtAlign;
    copy.m_font = m_font;
    copy.m_fontColor = m_fontColor;
    copy.m_backColor = m_backColor;
    copy.m_frameColor = m_frameColor;
    copy.m_shadowColor = m_shadowColor;
    copy.m_bTextTransparencyEnabled = m_bTextTransparencyEnabled;
}
