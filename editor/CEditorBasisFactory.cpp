// The control factory of CEditorBasis and its creators for editors built in code.
#include "editor/CEditorBasis.h"

#include "description/ControlDescription.h"
#include "editor/controls/CAboutBox.h"
#include "editor/controls/CAnimLogKnob.h"
#include "editor/controls/CLogKnob.h"
#include "editor/controls/CNumberEdit.h"
#include "editor/controls/CVstWButton.h"
#include "platform/MessageBox.h"
#include "plugin/COpcodesBasis.h"
#include "toolkit/CAnimKnob.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"
#include "toolkit/CHorizontalSlider.h"
#include "toolkit/CKickButton.h"
#include "toolkit/CKnob.h"
#include "toolkit/COnOffButton.h"
#include "toolkit/CParamDisplay.h"
#include "toolkit/CTextEdit.h"
#include "toolkit/CVerticalSlider.h"
#include "toolkit/CViewContainer.h"
#include "toolkit/CVuMeter.h"

#include <cstdio>
#include <strings.h>

namespace
{
constexpr int32_t kToolTipBufferSize = 512;
constexpr CFont kSmallFont = kNormalFontVerySmall;
constexpr const wchar_t* kButtonFace = L"Tahoma";
constexpr int32_t kButtonFontHeight = 12;
constexpr int32_t kRadioButtonFontHeight = 13;

bool sameWord(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

// "red,green,blue,alpha", each kept modulo 256; anything else gives the default.
CColor parseColor(const char* text, CColor fallback)
{
    if (!text || !text[0])
        return fallback;
    int values[4] = {};
    int consumed = 0;
    if (std::sscanf(text, "%d ,%d ,%d ,%d %n", &values[0], &values[1], &values[2], &values[3],
                    &consumed) != 4 ||
        text[consumed] != 0)
        return fallback;
    auto byte = [](int v) { return static_cast<uint8_t>(((v % 256) + 256) % 256); };
    return MakeCColor(byte(values[0]), byte(values[1]), byte(values[2]), byte(values[3]));
}

CRect normalized(CRect rect)
{
    return rect.normalize();
}
} // namespace

bool CEditorBasis::createControl(int32_t x, int32_t y, int32_t width, int32_t height, int32_t index,
                                 int32_t parameter, CBitmap* background, CBitmap* handle)
{
    if (index < 0 || index >= m_nDescriptions)
        return false;
    ControlDescription& description = m_pDescriptions[index];

    // 1. Missing sizes come from the bitmaps.
    if (height == -1)
        height = background ? background->getHeight() : handle ? handle->getHeight() : -1;
    if (width == -1)
        width = background ? background->getWidth() : handle ? handle->getWidth() : -1;
    if (width == -1 && height == -1)
        platform::showMessageBox(description.name, "BackgroundBitmap Invalid");

    // 2. Rectangles and offsets.
    const CRect rect(x, y, x + width, y + height);
    const CRect inner(x, y, x + width - 1, y + height - 1);
    const CPoint noOffset(0, 0);
    const CPoint windowOffset(x, y);
    CBitmap* windowBackground = getWindowBackground();
    const bool onWindowBackground = background && background == windowBackground;

    // 3. The tooltip text, for native buttons.
    char toolTip[kToolTipBufferSize] = {};
    if (description.hasToolTip)
        buildToolTip(description, toolTip, kToolTipBufferSize);

    const float defaultValue =
        parameter >= 0 && m_pParamStore ? m_pParamStore->getDefaultNormalized(parameter) : 0.f;
    const float base = description.base > 0.f ? description.base : 2.f;
    const char* type = description.type;
    const char* style = description.style;
    const CColor fontColor = parseColor(description.fgColor, m_fontColor);
    const CColor backColor = parseColor(description.bgColor, m_backColor);
    CControl* made = nullptr;

    auto setUpText = [&](CParamDisplay* display)
    {
        display->setFont(kSmallFont);
        display->setFontColor(fontColor);
        display->setBackColor(backColor);
        if (onWindowBackground)
            display->setBackOffset(windowOffset);
    };
    auto setDefault = [&](CControl* control)
    {
        if (parameter >= 0)
            control->setDefaultValue(defaultValue);
    };
    auto makeButton = [&](int32_t buttonType, int32_t fontHeight)
    {
        auto* button = new CVstWButton(rect, this, m_pFrame, index, description.buttonText,
                                       buttonType, toolTip);
        button->setButtonFont(kButtonFace, fontHeight, 0);
        return button;
    };

    if (sameWord(type, "dial") || sameWord(type, "knob") || sameWord(type, "knob_log"))
    {
        CBitmap* knobBackground = background ? background : windowBackground;
        const CPoint offset = background ? noOffset : windowOffset;
        CKnob* knob = nullptr;
        if (sameWord(type, "knob_log"))
            knob = new CLogKnob(rect, this, index, knobBackground, handle, offset, base);
        else
            knob = new CKnob(rect, this, index, knobBackground, handle, offset);
        if (background)
            knob->setTransparency(true);
        setDefault(knob);
        made = knob;
    }
    else if (sameWord(type, "AnimKnob") || sameWord(type, "AnimKnob_Log"))
    {
        // The image count comes from the film strip: without one there is no knob.
        if (!background || height <= 0)
            return false;
        if (sameWord(type, "AnimKnob"))
        {
            CAnimKnob* knob = nullptr;
            createAnimKnob(&knob, rect, index, background, noOffset, false);
            made = knob;
        }
        else
        {
            made = new CAnimLogKnob(rect, this, index, background->getHeight() / height, height,
                                    background, noOffset, base);
        }
        made->setTransparency(true);
        setDefault(made);
    }
    else if (sameWord(type, "HorizontalSlider") || sameWord(type, "HSlider") ||
             sameWord(type, "VerticalSlider") || sameWord(type, "VSlider"))
    {
        CBitmap* sliderBackground = background ? background : windowBackground;
        const CPoint offset = background ? noOffset : windowOffset;
        CSlider* slider = nullptr;
        if (sameWord(type, "HorizontalSlider") || sameWord(type, "HSlider"))
        {
            const CCoord handleWidth = handle ? handle->getWidth() : 0;
            slider = new CHorizontalSlider(rect, this, index, x, x + width - handleWidth, handle,
                                           sliderBackground, offset,
                                           sameWord(style, "right") ? kRight : kLeft);
        }
        else
        {
            const CCoord handleHeight = handle ? handle->getHeight() : 0;
            slider = new CVerticalSlider(rect, this, index, y, y + height - handleHeight, handle,
                                         sliderBackground, offset,
                                         sameWord(style, "top") ? kTop : kBottom);
        }
        slider->setTransparency(true);
        slider->setDrawTransparentHandle(true);
        setDefault(slider);
        made = slider;
    }
    else if (sameWord(type, "display"))
    {
        auto* display = new CParamDisplay(rect, background, 0);
        display->setTag(index);
        setUpText(display);
        display->setStringConvert(valueToTextCallback, display);
        description.normalized = 0;
        made = display;
    }
    else if (sameWord(type, "edit"))
    {
        auto* edit = new CNumberEdit(inner, this, index, nullptr, background, 0);
        setUpText(edit);
        if (parameter >= 0 && m_pParamStore)
        {
            edit->setMin(m_pParamStore->getMin(parameter));
            edit->setMax(m_pParamStore->getMax(parameter));
            edit->setDefaultValue(defaultValue);
            const float steps = m_pParamStore->getStepCount(parameter);
            if (steps > 0.f)
                edit->setWheelInc(1.f / steps);
        }
        edit->setStringConvert(valueToTextCallback, edit);
        made = edit;
    }
    else if (sameWord(type, "textEdit"))
    {
        auto* edit = new CTextEdit(inner, this, index, nullptr, background, 0);
        setUpText(edit);
        edit->setTextEditConvert(textCallback, edit);
        made = edit;
    }
    else if (sameWord(type, "WinButton"))
        made = makeButton(CVstWButton::kPushButton, kButtonFontHeight);
    else if (sameWord(type, "WinKickButton"))
        made = makeButton(CVstWButton::kKickButton, kButtonFontHeight);
    else if (sameWord(type, "WinCheckBox"))
        made = makeButton(CVstWButton::kCheckBox, kButtonFontHeight);
    else if (sameWord(type, "WinRadioButton"))
        made = makeButton(CVstWButton::kRadioButton, kRadioButtonFontHeight);
    else if (sameWord(type, "AboutBox"))
    {
        CBitmap* bitmap = background ? background : handle;
        if (!bitmap)
            platform::showMessageBox("Assertion", "AboutBox has no Bitmap");
        const CRect shown = windowBackground ? CRect(0, 0, windowBackground->getWidth(),
                                                     windowBackground->getHeight())
                                             : CRect();
        auto* about = new CAboutBox(rect, this, -1, bitmap, shown, noOffset);
        m_pAboutBox = about;
        made = about;
    }
    else if (sameWord(type, "MeterLED"))
    {
        // The LED count comes from the unlit image: without one there is no meter.
        if (!background)
        {
            platform::showMessageBox("Assertion", "MeterLED has no BackgroundBitmap");
            return false;
        }
        if (!handle)
            platform::showMessageBox("Assertion", "MeterLED has no HandleBitmap");
        const bool horizontal = sameWord(style, "horizontal");
        const int32_t leds = horizontal ? background->getWidth() : background->getHeight();
        auto* meter =
            new CVuMeter(rect, handle, background, leds, horizontal ? kHorizontal : kVertical);
        meter->setTransparency(true);
        description.normalized = 0;
        description.polled = 1;
        made = meter;
    }
    else if (sameWord(type, "Container"))
    {
        auto* container = new CViewContainer(rect, m_pFrame, background);
        // The window background shows where the container has no bitmap.
        container->setTransparency(true);
        if (sameWord(style, "noMouse"))
            container->setMouseEnabled(false);
        // Attached to the frame so that the controls inside it show; the frame owns it.
        if (m_pFrame)
            m_pFrame->addView(container);
        container->forget();
        if (description.container >= 0 && description.container < kMaxContainers)
            m_pContainers[description.container] = m_pFrame ? container : nullptr;
        return true;
    }
    else if (sameWord(type, "User"))
        return false;
    else
    {
        platform::showMessageBox(type, "No standard control found");
        return false;
    }

    m_ppControls[index] = made;
    if (made && sameWord(style, "noMouse"))
        made->setMouseEnabled(false);
    return true;
}

void CEditorBasis::createOnOffButton(COnOffButton** out, const CPoint& where, int32_t tag,
                                     int32_t bitmapId)
{
    createOnOffButton(out, where.x, where.y, tag, bitmapId);
}

void CEditorBasis::createOnOffButton(COnOffButton** out, int32_t x, int32_t y, int32_t tag,
                                     int32_t bitmapId)
{
    CBitmap* bitmap = m_bitmaps.get(bitmapId);
    const CCoord width = bitmap ? bitmap->getWidth() : 0;
    const CCoord height = bitmap ? bitmap->getHeight() / 2 : 0;
    auto* button =
        new COnOffButton(normalized(CRect(x, y, x + width, y + height)), this, tag, bitmap);
    if (out)
        *out = button;
    attachCreated(button);
}

void CEditorBasis::createKickButton(CKickButton** out, const CPoint& where, int32_t tag,
                                    int32_t bitmapId)
{
    createKickButton(out, where.x, where.y, tag, bitmapId);
}

void CEditorBasis::createKickButton(CKickButton** out, int32_t x, int32_t y, int32_t tag,
                                    int32_t bitmapId)
{
    CBitmap* bitmap = m_bitmaps.get(bitmapId);
    const CCoord width = bitmap ? bitmap->getWidth() : 0;
    const CCoord height = bitmap ? bitmap->getHeight() / 2 : 0;
    auto* button =
        new CKickButton(normalized(CRect(x, y, x + width, y + height)), this, tag, height, bitmap);
    if (out)
        *out = button;
    attachCreated(button);
}

void CEditorBasis::createKnob(CKnob** out, const CRect& rect, int32_t tag, int32_t handleId)
{
    const CRect size = normalized(rect);
    auto* knob = new CKnob(size, this, tag, m_bitmaps.getDefault(), m_bitmaps.get(handleId),
                           CPoint(size.left, size.top));
    if (out)
        *out = knob;
    attachCreated(knob);
}

void CEditorBasis::createKnob(CKnob** out, int32_t x, int32_t y, int32_t width, int32_t height,
                              int32_t tag, int32_t handleId, int32_t backgroundId)
{
    CBitmap* background = backgroundId == -1 ? m_bitmaps.getDefault() : m_bitmaps.get(backgroundId);
    const bool smaller =
        background && width < background->getWidth() && height < background->getHeight();
    auto* knob = new CKnob(normalized(CRect(x, y, x + width, y + height)), this, tag, background,
                           m_bitmaps.get(handleId), smaller ? CPoint(x, y) : CPoint(0, 0));
    if (out)
        *out = knob;
    attachCreated(knob);
}

void CEditorBasis::createAnimKnob(CAnimKnob** out, const CRect& rect, int32_t tag,
                                  CBitmap* filmStrip, const CPoint& offset, bool addToFrame)
{
    const CRect size = normalized(rect);
    const CCoord imageHeight = size.height();
    const int32_t images = filmStrip && imageHeight > 0 ? filmStrip->getHeight() / imageHeight : 0;
    auto* knob = new CAnimKnob(size, this, tag, images, imageHeight, filmStrip, offset);
    knob->setTransparency(true);
    if (out)
        *out = knob;
    if (addToFrame)
        attachCreated(knob);
}

void CEditorBasis::createVerticalSlider(CVerticalSlider** out, int32_t x, int32_t y, int32_t tag,
                                        int32_t handleId, int32_t backgroundId, bool addToFrame)
{
    CBitmap* handle = m_bitmaps.get(handleId);
    CBitmap* background = backgroundId == -1 ? m_bitmaps.getDefault() : m_bitmaps.get(backgroundId);
    const CCoord width = handle ? handle->getWidth() : 0;
    const CCoord height = background ? background->getHeight() : 0;
    const CCoord handleHeight = handle ? handle->getHeight() : 0;
    auto* slider =
        new CVerticalSlider(normalized(CRect(x, y, x + width, y + height)), this, tag, y,
                            y + height - handleHeight, handle, background, CPoint(0, 0), kBottom);
    slider->setDrawTransparentHandle(true);
    slider->setFreeClick(false);
    if (out)
        *out = slider;
    if (addToFrame)
        attachCreated(slider);
}

void CEditorBasis::createHorizontalSlider(CHorizontalSlider** out, int32_t x, int32_t y,
                                          int32_t tag, int32_t handleId, int32_t backgroundId,
                                          bool addToFrame)
{
    CBitmap* handle = m_bitmaps.get(handleId);
    CBitmap* background = backgroundId == -1 ? m_bitmaps.getDefault() : m_bitmaps.get(backgroundId);
    const CCoord width = background ? background->getWidth() : 0;
    const CCoord height = handle ? handle->getHeight() : 0;
    const CCoord handleWidth = handle ? handle->getWidth() : 0;
    auto* slider =
        new CHorizontalSlider(normalized(CRect(x, y, x + width, y + height)), this, tag, x,
                              x + width - handleWidth, handle, background, CPoint(0, 0), kLeft);
    slider->setDrawTransparentHandle(true);
    slider->setFreeClick(false);
    if (out)
        *out = slider;
    if (addToFrame)
        attachCreated(slider);
}

void CEditorBasis::createDisplay(CParamDisplay** out, const CRect& rect, ValueToText convert)
{
    auto* display = new CParamDisplay(normalized(rect), nullptr, 0);
    display->setFont(kSmallFont);
    display->setStringConvert(convert);
    if (out)
        *out = display;
    attachCreated(display);
}

void CEditorBasis::createDisplay(CParamDisplay** out, const CRect& rect, int32_t tag,
                                 bool addToFrame)
{
    auto* display = new CParamDisplay(normalized(rect), nullptr, 0);
    display->setTag(tag);
    display->setFont(kSmallFont);
    display->setStringConvert(valueToTextCallback, display);
    if (out)
        *out = display;
    if (addToFrame)
        attachCreated(display);
}

void CEditorBasis::createTextEdit(CTextEdit** out, const CRect& rect, int32_t tag)
{
    auto* edit = new CTextEdit(normalized(rect), this, tag, nullptr, nullptr, 0);
    edit->setFont(kSmallFont);
    edit->setTextEditConvert(textCallback, edit);
    if (out)
        *out = edit;
    attachCreated(edit);
}

void CEditorBasis::createAboutBox(const CRect& rect, CBitmap* bitmap, const CRect& textRect1,
                                  const CRect& textRect2, const CColor& color, int32_t flag)
{
    const CRect shown = bitmap ? CRect(0, 0, bitmap->getWidth(), bitmap->getHeight()) : CRect();
    auto* about = new CAboutBox(normalized(rect), this, 0, bitmap, shown, CPoint(0, 0));
    m_pAboutBox = about;
    attachCreated(about);
    decorateAboutBox(textRect1, textRect2, color, flag, 0);
}

void CEditorBasis::createAboutBox(const CRect& rect, int32_t bitmapId, const CRect& textRect1,
                                  const CRect& textRect2, const CColor& color, int32_t flag)
{
    createAboutBox(rect, m_bitmaps.get(bitmapId), textRect1, textRect2, color, flag);
}

void CEditorBasis::decorateAboutBox(const CRect& /*textRect1*/, const CRect& /*textRect2*/,
                                    const CColor& /*color*/, int32_t /*flag*/, int32_t /*value*/)
{
}

void CEditorBasis::attachCreated(CView* view)
{
    // The frame takes its own reference; the caller keeps the one handed out.
    if (m_pFrame)
        m_pFrame->addView(view);
}

void CEditorBasis::valueToTextCallback(float value, char* text, void* userData)
{
    auto* control = static_cast<CControl*>(userData);
    if (CEditorBasis* editor = fromControl(control))
        editor->formatValue(value, text, control->getTag());
}

void CEditorBasis::textCallback(char* input, char* text, void* userData)
{
    auto* control = static_cast<CControl*>(userData);
    if (CEditorBasis* editor = fromControl(control))
        editor->convertText(input, text, control->getTag());
}
