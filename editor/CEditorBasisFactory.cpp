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

// Compares whole strings without regard to case, so "Knob" matches "knob" but "knob_log" does not.
// Both pointers have to be non-null, which is why findControlType skips the empty names of its
// table first.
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
    // The blanks in the format allow spaces around the commas, and %n is not counted in the
    // result, so a full match gives 4. "10, 20 ,30,255 " is accepted; "10,20,30" stops at 3, and
    // "1,2,3,4x" leaves the x at text[consumed], so both give the fallback. The count is tested
    // first because consumed is only meaningful after four numbers were read.
    if (std::sscanf(text, "%d ,%d ,%d ,%d %n", &values[0], &values[1], &values[2], &values[3],
                    &consumed) != 4 ||
        text[consumed] != 0)
        return fallback;
    // The remainder of a negative number is negative in C++, so 256 is added before the second
    // remainder: -1 becomes 255, and 300 becomes 44.
    auto byte = [](int v) { return static_cast<uint8_t>(((v % 256) + 256) % 256); };
    return MakeCColor(byte(values[0]), byte(values[1]), byte(values[2]), byte(values[3]));
}

// Works on its own copy, so callers can pass a constant or temporary rectangle and keep theirs
// unchanged.
CRect normalized(CRect rect)
{
    return rect.normalize();
}
} // namespace

// What the maker of one control type gets: the description with its place and bitmaps, and
// the values that createControl prepares once for every type.
struct CEditorBasis::ControlRequest
{
    // createControl fills these members by position, so their order here and the order of its
    // initializer have to change together.
    CEditorBasis& editor;
    // Not const, although makers get the request itself as const: makeDisplay and makeMeter write
    // back into the editor's own record through this reference.
    ControlDescription& description;
    int32_t index;
    int32_t parameter;
    int32_t x, y, width, height;
    CBitmap* background;
    CBitmap* handle;
    CBitmap* windowBackground;
    CRect rect;  // x, y, width, height
    CRect inner; // the same without its right column and bottom row
    CPoint windowOffset;
    // Points into a local buffer of createControl and is empty when the description has no
    // tooltip. It is valid only while that call runs.
    const char* toolTip;
    float defaultValue;
    float base; // of logarithmic knobs
    CColor fontColor;
    CColor backColor;

    // The style is compared as one whole and not searched for words, so a description carries one
    // style at a time: "right" or "noMouse", but not both.
    bool hasStyle(const char* word) const { return sameWord(description.style, word); }
    bool hasType(const char* word) const { return sameWord(description.type, word); }
    // The makers are free functions and cannot reach the editor's protected members. This struct
    // is nested in the class and can, so the helpers from here on do it for them.
    CFrame* frame() const { return editor.m_pFrame; }
    // Null when the control has no parameter, and also when the editor has no store, so makers
    // need to test only this one result.
    COpcodesBasis* store() const { return parameter >= 0 ? editor.m_pParamStore : nullptr; }

    // A control without a parameter keeps the default value that the toolkit gave it.
    void setDefault(CControl* control) const
    {
        if (parameter >= 0)
            control->setDefaultValue(defaultValue);
    }
    void setUpText(CParamDisplay* display) const
    {
        display->setFont(kSmallFont);
        display->setFontColor(fontColor);
        display->setBackColor(backColor);
        // When the description names the window's own picture as background, the text field has to
        // show the part that lies beneath it, hence the offset. Testing background first keeps two
        // null pointers from counting as a match.
        if (background && background == windowBackground)
            display->setBackOffset(windowOffset);
    }
    CControl* makeButton(int32_t buttonType, int32_t fontHeight) const
    {
        auto* button = new CVstWButton(rect, &editor, frame(), index, description.buttonText,
                                       buttonType, toolTip);
        button->setButtonFont(kButtonFace, fontHeight, 0);
        return button;
    }
    void keepAboutBox(CControl* about) const { editor.m_pAboutBox = about; }
    // Numbers outside 0 to kMaxContainers - 1 are ignored, so 63 is the last one kept. The
    // container itself is still made; it just cannot be found by number.
    void keepContainer(int32_t number, CViewContainer* container) const
    {
        if (number >= 0 && number < kMaxContainers)
            editor.m_pContainers[number] = container;
    }
    // Goes through the editor's virtual creator, so a product that overrides it also changes the
    // knobs made from descriptions. The knob is not added to the frame here because createControl
    // only fills the slot and leaves placing to others.
    void createAnimKnob(CAnimKnob** out) const
    {
        editor.createAnimKnob(out, rect, index, background, CPoint(0, 0), false);
    }
};

namespace
{
using ControlRequest = CEditorBasis::ControlRequest;

// A maker answers false when it made nothing that counts; `made` is the control for the
// description's slot (null for a container, which the frame keeps).
using MakeControl = bool (*)(const ControlRequest& request, CControl*& made);

// Knobs and sliders without a bitmap of their own show the window's background at their place.
CBitmap* backgroundOrWindow(const ControlRequest& request)
{
    return request.background ? request.background : request.windowBackground;
}

// Goes with backgroundOrWindow and has to choose by the same test. A control's own bitmap is drawn
// from its corner; for a control at 40,25 without one, the window's picture is taken from 40,25,
// so that it lines up with its surroundings.
CPoint backgroundOffset(const ControlRequest& request)
{
    return request.background ? CPoint(0, 0) : request.windowOffset;
}

bool makeKnob(const ControlRequest& request, CControl*& made)
{
    CBitmap* knobBackground = backgroundOrWindow(request);
    const CPoint offset = backgroundOffset(request);
    CKnob* knob = nullptr;
    if (request.hasType("knob_log"))
        knob = new CLogKnob(request.rect, &request.editor, request.index, knobBackground,
                            request.handle, offset, request.base);
    else
        knob = new CKnob(request.rect, &request.editor, request.index, knobBackground,
                         request.handle, offset);
    // Only for a knob with its own bitmap; the window's picture already contains what surrounds
    // the knob.
    if (request.background)
        knob->setTransparency(true);
    request.setDefault(knob);
    made = knob;
    return true;
}

// The image count comes from the film strip: without one there is no knob.
bool makeAnimKnob(const ControlRequest& request, CControl*& made)
{
    // The height is the divisor of the image count, so it must be positive. A description that
    // leaves it at -1 has been given the full height of the strip by createControl and so gets a
    // single image.
    if (!request.background || request.height <= 0)
        return false;
    if (request.hasType("AnimKnob"))
    {
        CAnimKnob* knob = nullptr;
        // An override of createAnimKnob has to fill in the pointer, because the result is used
        // without a test below.
        request.createAnimKnob(&knob);
        made = knob;
    }
    else
    {
        // The strip holds its images one above the other, each as high as the control: a strip of
        // 640 with a height of 40 gives 16 images. A remainder is dropped, so 650 gives 16 as
        // well.
        made = new CAnimLogKnob(request.rect, &request.editor, request.index,
                                request.background->getHeight() / request.height, request.height,
                                request.background, CPoint(0, 0), request.base);
    }
    // The editor's own createAnimKnob has set this already; the logarithmic knob and a knob from
    // an override get it here.
    made->setTransparency(true);
    request.setDefault(made);
    return true;
}

bool finishSlider(const ControlRequest& request, CSlider* slider, CControl*& made)
{
    slider->setTransparency(true);
    slider->setDrawTransparentHandle(true);
    request.setDefault(slider);
    made = slider;
    return true;
}

bool makeHorizontalSlider(const ControlRequest& request, CControl*& made)
{
    // The handle's position is that of its left edge, so the travel ends one handle width before
    // the right side. With x 10, width 100 and a handle of 20 it runs from 10 to 90. Without a
    // handle it covers the whole width.
    const CCoord handleWidth = request.handle ? request.handle->getWidth() : 0;
    auto* slider = new CHorizontalSlider(request.rect, &request.editor, request.index, request.x,
                                         request.x + request.width - handleWidth, request.handle,
                                         backgroundOrWindow(request), backgroundOffset(request),
                                         request.hasStyle("right") ? kRight : kLeft);
    return finishSlider(request, slider, made);
}

bool makeVerticalSlider(const ControlRequest& request, CControl*& made)
{
    // The same reckoning downwards: y 20, height 120 and a handle of 15 give a travel from 20 to
    // 125. A style other than "top" means kBottom.
    const CCoord handleHeight = request.handle ? request.handle->getHeight() : 0;
    auto* slider = new CVerticalSlider(request.rect, &request.editor, request.index, request.y,
                                       request.y + request.height - handleHeight, request.handle,
                                       backgroundOrWindow(request), backgroundOffset(request),
                                       request.hasStyle("top") ? kTop : kBottom);
    return finishSlider(request, slider, made);
}

bool makeDisplay(const ControlRequest& request, CControl*& made)
{
    auto* display = new CParamDisplay(request.rect, request.background, 0);
    // The constructor used here takes no tag, and valueToTextCallback needs one to tell
    // formatValue which control it is writing for.
    display->setTag(request.index);
    request.setUpText(display);
    display->setStringConvert(CEditorBasis::valueToTextCallback, display);
    // Overwrites what the description said, in the editor's record and not in the request, so it
    // still holds after the control is made.
    request.description.normalized = 0;
    made = display;
    return true;
}

bool makeNumberEdit(const ControlRequest& request, CControl*& made)
{
    auto* edit = new CNumberEdit(request.inner, &request.editor, request.index, nullptr,
                                 request.background, 0);
    request.setUpText(edit);
    // The range and wheel step come from the store; without one the edit keeps the values the
    // toolkit gave it.
    if (COpcodesBasis* store = request.store())
    {
        edit->setMin(store->getMin(request.parameter));
        edit->setMax(store->getMax(request.parameter));
        edit->setDefaultValue(request.defaultValue);
        const float steps = store->getStepCount(request.parameter);
        // Guards the division for parameters that report no steps. A parameter with 100 steps gets
        // a wheel increment of 0.01.
        if (steps > 0.f)
            edit->setWheelInc(1.f / steps);
    }
    edit->setStringConvert(CEditorBasis::valueToTextCallback, edit);
    made = edit;
    return true;
}

bool makeTextEdit(const ControlRequest& request, CControl*& made)
{
    auto* edit = new CTextEdit(request.inner, &request.editor, request.index, nullptr,
                               request.background, 0);
    request.setUpText(edit);
    // The edit passes itself as user data, from which textCallback finds both the editor and the
    // tag for convertText.
    edit->setTextEditConvert(CEditorBasis::textCallback, edit);
    made = edit;
    return true;
}

// The native buttons differ only in their kind and font height.
template <int32_t ButtonType, int32_t FontHeight>
bool makeButton(const ControlRequest& request, CControl*& made)
{
    // Each pair of template arguments yields a separate function with the MakeControl signature,
    // so the table can point to it directly.
    made = request.makeButton(ButtonType, FontHeight);
    return true;
}

bool makeAboutBox(const ControlRequest& request, CControl*& made)
{
    // Either bitmap will do, the background first. When both are absent the message is shown and
    // the box is still made, with a null bitmap.
    CBitmap* bitmap = request.background ? request.background : request.handle;
    if (!bitmap)
        platform::showMessageBox("Assertion", "AboutBox has no Bitmap");
    const CBitmap* window = request.windowBackground;
    const CRect shown = window ? CRect(0, 0, window->getWidth(), window->getHeight()) : CRect();
    // The tag is -1 and not the description's index, so the box's tag does not point at a
    // description. The editor reaches it through its slot and through the pointer kept below.
    auto* about = new CAboutBox(request.rect, &request.editor, -1, bitmap, shown, CPoint(0, 0));
    request.keepAboutBox(about);
    made = about;
    return true;
}

// The LED count comes from the unlit image: without one there is no meter.
bool makeMeter(const ControlRequest& request, CControl*& made)
{
    if (!request.background)
    {
        platform::showMessageBox("Assertion", "MeterLED has no BackgroundBitmap");
        return false;
    }
    // Unlike a missing background, a missing handle bitmap is only reported: the LED count does
    // not depend on it, so the meter is still made.
    if (!request.handle)
        platform::showMessageBox("Assertion", "MeterLED has no HandleBitmap");
    const bool horizontal = request.hasStyle("horizontal");
    // Counts one LED per pixel along the meter's direction: an unlit image 12 wide and 80 high
    // gives 80 for a vertical meter and 12 for a horizontal one.
    const int32_t leds =
        horizontal ? request.background->getWidth() : request.background->getHeight();
    auto* meter = new CVuMeter(request.rect, request.handle, request.background, leds,
                               horizontal ? kHorizontal : kVertical);
    meter->setTransparency(true);
    // Both values go into the editor's own record and replace what the description held.
    request.description.normalized = 0;
    request.description.polled = 1;
    made = meter;
    return true;
}

// Leaves made null and still answers true: createControl then reports success without touching the
// control slot, and the container is found by its number instead.
bool makeContainer(const ControlRequest& request, CControl*& /*made*/)
{
    CFrame* frame = request.frame();
    auto* container = new CViewContainer(request.rect, frame, request.background);
    // The window background shows where the container has no bitmap.
    container->setTransparency(true);
    // createControl applies this style only to a control it received in made, so the container has
    // to do it for itself.
    if (request.hasStyle("noMouse"))
        container->setMouseEnabled(false);
    // Attached to the frame so that the controls inside it show; the frame owns it.
    if (frame)
        frame->addView(container);
    // Gives up the reference from new. With a frame, the frame's reference keeps the container
    // alive; without one this was the last, so the object is gone and null is recorded below
    // instead of its address. The call must stay after addView.
    container->forget();
    request.keepContainer(request.description.container, frame ? container : nullptr);
    return true;
}

// Controls of type "User" are the product's to make in its own createControl.
bool makeNothing(const ControlRequest& /*request*/, CControl*& /*made*/)
{
    // The row for "User" exists so that createControl answers false quietly; a type missing from
    // the table would bring up a message box.
    return false;
}

// The vocabulary of control types: the names of each (compared without regard to case) and
// the function that makes it.
struct ControlType
{
    // Rows with fewer than three names leave the rest null, and findControlType skips those. A
    // fourth name needs a larger array.
    const char* names[3];
    MakeControl make;
};

// A new type needs a maker and a row here. The first matching name wins, so a name may appear only
// once. Where a row holds names for different controls, its maker asks hasType which was meant, as
// makeKnob does for "knob_log".
const ControlType kControlTypes[] = {
    {{"dial", "knob", "knob_log"}, makeKnob},
    {{"AnimKnob", "AnimKnob_Log"}, makeAnimKnob},
    {{"HorizontalSlider", "HSlider"}, makeHorizontalSlider},
    {{"VerticalSlider", "VSlider"}, makeVerticalSlider},
    {{"display"}, makeDisplay},
    {{"edit"}, makeNumberEdit},
    {{"textEdit"}, makeTextEdit},
    {{"WinButton"}, makeButton<CVstWButton::kPushButton, kButtonFontHeight>},
    {{"WinKickButton"}, makeButton<CVstWButton::kKickButton, kButtonFontHeight>},
    {{"WinCheckBox"}, makeButton<CVstWButton::kCheckBox, kButtonFontHeight>},
    {{"WinRadioButton"}, makeButton<CVstWButton::kRadioButton, kRadioButtonFontHeight>},
    {{"AboutBox"}, makeAboutBox},
    {{"MeterLED"}, makeMeter},
    {{"Container"}, makeContainer},
    {{"User"}, makeNothing},
};

const ControlType* findControlType(const char* type)
{
    for (const ControlType& row : kControlTypes)
    {
        for (const char* name : row.names)
        {
            if (name && sameWord(type, name))
                return &row;
        }
    }
    return nullptr;
}
} // namespace

// Completes the size, gathers the request, looks up the maker by type name and stores what it
// made. The control is not added to the frame or a container here, apart from containers
// themselves. False means that nothing was made for this description; a product's override can
// then make its own control.
bool CEditorBasis::createControl(int32_t x, int32_t y, int32_t width, int32_t height, int32_t index,
                                 int32_t parameter, CBitmap* background, CBitmap* handle)
{
    // The index is used for both m_pDescriptions and m_ppControls, so the control slots must cover
    // at least m_nDescriptions entries.
    if (index < 0 || index >= m_nDescriptions)
        return false;
    ControlDescription& description = m_pDescriptions[index];

    // Missing sizes come from the bitmaps.
    if (height == -1)
        height = background ? background->getHeight() : handle ? handle->getHeight() : -1;
    // Only -1 counts as missing; 0 is taken as given. The background comes before the handle, and
    // the full bitmap is measured: with no background and a handle of 30 by 24, the control
    // becomes 30 wide and, if its height was missing too, 24 high.
    if (width == -1)
        width = background ? background->getWidth() : handle ? handle->getWidth() : -1;
    // The message does not stop the creation. A maker that cannot work without a size or bitmap
    // refuses by itself, as makeAnimKnob does.
    if (width == -1 && height == -1)
        platform::showMessageBox(description.name, "BackgroundBitmap Invalid");

    // The tooltip text, for native buttons.
    char toolTip[kToolTipBufferSize] = {};
    if (description.hasToolTip)
        buildToolTip(description, toolTip, kToolTipBufferSize);

    // The initializer follows the member order of ControlRequest. For x 10, y 20, width 100 and
    // height 40, rect ends at 110,60 and inner at 109,59. The default value is 0 without a
    // parameter or store, a base that is not positive becomes 2, and missing or malformed colors
    // fall back to the editor's own.
    const ControlRequest request{
        *this,
        description,
        index,
        parameter,
        x,
        y,
        width,
        height,
        background,
        handle,
        getWindowBackground(),
        CRect(x, y, x + width, y + height),
        CRect(x, y, x + width - 1, y + height - 1),
        CPoint(x, y),
        toolTip,
        parameter >= 0 && m_pParamStore ? m_pParamStore->getDefaultNormalized(parameter) : 0.f,
        description.base > 0.f ? description.base : 2.f,
        parseColor(description.fgColor, m_fontColor),
        parseColor(description.bgColor, m_backColor),
    };

    const ControlType* type = findControlType(description.type);
    if (!type)
    {
        platform::showMessageBox(description.type, "No standard control found");
        return false;
    }
    CControl* made = nullptr;
    // The maker found nothing to make, as with "User" or an animated knob without its film strip;
    // the slot keeps its content.
    if (!type->make(request, made))
        return false;
    if (made)
    {
        // The slot is overwritten without a look at its old pointer, so it has to be free before
        // the call.
        m_ppControls[index] = made;
        if (request.hasStyle("noMouse"))
            made->setMouseEnabled(false);
    }
    return true;
}

// Forwards to the version with coordinates, so overriding that one covers both.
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
    // The bitmap holds two images, one above the other, and the button is as large as one of them:
    // 60 by 40 gives a button of 60 by 20. An unknown bitmap gives a button of no size.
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
    // In contrast to the on/off button, this one is also told the height of a single image, again
    // half of the bitmap.
    auto* button =
        new CKickButton(normalized(CRect(x, y, x + width, y + height)), this, tag, height, bitmap);
    if (out)
        *out = button;
    attachCreated(button);
}

void CEditorBasis::createKnob(CKnob** out, const CRect& rect, int32_t tag, int32_t handleId)
{
    const CRect size = normalized(rect);
    // The default bitmap is shown from the knob's own position. The corner is read after
    // normalizing, so it is the top left even if the caller swapped the edges.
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
    // A background larger than the knob in both directions is taken as a picture that the knob
    // lies on, and is shown from x,y. A knob of 40 by 40 at 50,60 over a picture of 400 by 300
    // gets the offset 50,60; with a bitmap of 40 by 40, or one larger in only one direction, it
    // gets 0,0.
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
    // Without a strip or a usable height the count is 0, which also avoids dividing by zero. The
    // knob is made all the same; makeAnimKnob rules these cases out before calling.
    const int32_t images = filmStrip && imageHeight > 0 ? filmStrip->getHeight() / imageHeight : 0;
    auto* knob = new CAnimKnob(size, this, tag, images, imageHeight, filmStrip, offset);
    knob->setTransparency(true);
    if (out)
        *out = knob;
    // When false, the caller has to place the knob, as the factory's callers do.
    if (addToFrame)
        attachCreated(knob);
}

void CEditorBasis::createVerticalSlider(CVerticalSlider** out, int32_t x, int32_t y, int32_t tag,
                                        int32_t handleId, int32_t backgroundId, bool addToFrame)
{
    CBitmap* handle = m_bitmaps.get(handleId);
    CBitmap* background = backgroundId == -1 ? m_bitmaps.getDefault() : m_bitmaps.get(backgroundId);
    // The handle sets the width and the background the height. A background of 120 and a handle of
    // 10 at y 30 give a travel from 30 to 140.
    const CCoord width = handle ? handle->getWidth() : 0;
    const CCoord height = background ? background->getHeight() : 0;
    const CCoord handleHeight = handle ? handle->getHeight() : 0;
    auto* slider =
        new CVerticalSlider(normalized(CRect(x, y, x + width, y + height)), this, tag, y,
                            y + height - handleHeight, handle, background, CPoint(0, 0), kBottom);
    slider->setDrawTransparentHandle(true);
    // These sliders differ from the ones of finishSlider, which set transparency and leave free
    // click as the toolkit has it.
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
    // Here the background sets the width and the handle the height. With x 5, a background of 200
    // and a handle of 25, the travel runs from 5 to 180.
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
    // No user data goes with the function, so it sees only the value and the text, not the display
    // or the editor.
    display->setStringConvert(convert);
    if (out)
        *out = display;
    attachCreated(display);
}

void CEditorBasis::createDisplay(CParamDisplay** out, const CRect& rect, int32_t tag,
                                 bool addToFrame)
{
    auto* display = new CParamDisplay(normalized(rect), nullptr, 0);
    // The tag is what formatValue receives on each conversion, so it decides how this display's
    // value is written.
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
    // The whole bitmap is shown here, whereas makeAboutBox uses the size of the window's picture.
    const CRect shown = bitmap ? CRect(0, 0, bitmap->getWidth(), bitmap->getHeight()) : CRect();
    auto* about = new CAboutBox(normalized(rect), this, 0, bitmap, shown, CPoint(0, 0));
    // Set before decorateAboutBox runs, so that an override can reach the new box through this
    // member.
    m_pAboutBox = about;
    attachCreated(about);
    decorateAboutBox(textRect1, textRect2, color, flag, 0);
}

void CEditorBasis::createAboutBox(const CRect& rect, int32_t bitmapId, const CRect& textRect1,
                                  const CRect& textRect2, const CColor& color, int32_t flag)
{
    createAboutBox(rect, m_bitmaps.get(bitmapId), textRect1, textRect2, color, flag);
}

// Adds nothing by default; an override can use the two rectangles, the color and the flag, which
// createAboutBox passes on unread.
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

// The user data has to be the control that the callback was installed on. The editor is looked up
// through the control's frame at each call, so until the control is in a frame the text stays as
// it was. The tag is read at each call too, so a later setTag takes effect.
void CEditorBasis::valueToTextCallback(float value, char* text, void* userData)
{
    auto* control = static_cast<CControl*>(userData);
    if (CEditorBasis* editor = fromControl(control))
        editor->formatValue(value, text, control->getTag());
}

// Works as valueToTextCallback does, but hands the typed input to convertText, which writes the
// text to show. Both calls are virtual, so a product changes the conversion by overriding them and
// not by installing other callbacks.
void CEditorBasis::textCallback(char* input, char* text, void* userData)
{
    auto* control = static_cast<CControl*>(userData);
    if (CEditorBasis* editor = fromControl(control))
        editor->convertText(input, text, control->getTag());
}
