// Shows the control's value as text: a value-to-text callback writes it (without one, "%.2f"),
// then the text is drawn in the font and font colour, aligned horizontally and centred vertically,
// over the background bitmap from the back offset (the matching part of a window background) or,
// without a bitmap, over the back colour framed in the frame colour.
//
// Style bits: kNoDrawStyle draws nothing, kNoTextStyle draws no text, kNoFrame leaves out the
// frame, kShadowText adds a shadow one pixel down and right, k3DIn / k3DOut draw sunken or raised
// edges instead of the frame. Transparency leaves the back colour and frame out.
#pragma once

#include "toolkit/CColor.h"
#include "toolkit/CControl.h"
#include "toolkit/CFontDesc.h"

#include <cstdint>

class CParamDisplay : public CControl
{
public:
    // Callbacks write into a buffer of kTextSize bytes (the text and its NUL).
    using StringConvert = void (*)(float value, char* text);
    using StringConvert2 = void (*)(float value, char* text, void* userData);
    static constexpr std::int32_t kTextSize = 256;

    CParamDisplay(const CRect& size, CBitmap* background = nullptr, std::int32_t style = 0);
    ~CParamDisplay() override;

    void draw(CDrawContext* context) override;
    // Draws `text` with the display's background, frame, font, colours and alignment; with
    // `newBack` that bitmap replaces the background bitmap. Marks the display clean.
    virtual void drawText(CDrawContext* context, const char* text, CBitmap* newBack = nullptr);
    // The text that draw shows for `value`.
    virtual void valueToText(float value, char* text) const;

    virtual void setStringConvert(StringConvert convert);
    virtual void setStringConvert(StringConvert2 convert, void* userData);

    virtual void setFont(CFont fontId);
    virtual void setFont(const CFontDesc& font);
    const CFontDesc& getFont() const { return m_font; }
    void setTxtFace(std::int32_t face);
    std::int32_t getTxtFace() const { return m_font.getStyle(); }
    void setFontColor(CColor color);
    CColor getFontColor() const { return m_fontColor; }
    void setBackColor(CColor color);
    CColor getBackColor() const { return m_backColor; }
    void setFrameColor(CColor color);
    CColor getFrameColor() const { return m_frameColor; }
    void setShadowColor(CColor color);
    CColor getShadowColor() const { return m_shadowColor; }
    void setHoriAlign(CHoriTxtAlign align);
    CHoriTxtAlign getHoriAlign() const { return m_nHoriTxtAlign; }
    void setStyle(std::int32_t style);
    std::int32_t getStyle() const { return m_nStyle; }
    // With text transparency off, the text's rectangle is filled in the back colour first.
    void setTextTransparency(bool transparent) { m_bTextTransparencyEnabled = transparent; }
    bool getTextTransparency() const { return m_bTextTransparencyEnabled; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;

protected:
    // Copies value, range and appearance into a copy made by newCopy.
    void copyStateTo(CParamDisplay& copy) const;

    StringConvert m_pStringConvert = nullptr;
    StringConvert2 m_pStringConvert2 = nullptr;
    void* m_pUserData = nullptr;
    CHoriTxtAlign m_nHoriTxtAlign = kCenterText;
    std::int32_t m_nStyle;
    CFontDesc m_font;
    CColor m_fontColor = kWhiteCColor;
    CColor m_backColor = kBlackCColor;
    CColor m_frameColor = kBlackCColor;
    CColor m_shadowColor = kRedCColor;
    bool m_bTextTransparencyEnabled = true;
};
