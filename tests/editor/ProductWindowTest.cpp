// The product's window driven with synthetic mouse and key events: what reaches the parameter
// store and the host.
#include "EditorFixture.h"

#include "editor/controls/CLogKnob.h"
#include "editor/controls/CNumberEdit.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CControl.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CTextEdit.h"

#include <cmath>
#include <string>

using namespace editortest;

TEST_F(EditorTest, FilmStripKnobCoversItsRangeOverTwoHundredPixels)
{
    // The window is opened before the parameter is set, so that the change also moves the knob and
    // the drag starts from position 0.
    open();
    m_pPlugin->setParameter(kParamDelay, 0.0f);
    CControl* knob = controlNamed("KnobDelay");
    const CPoint start = centreOf(knob);
    // Drops the calls made by opening and setting up, so that the first event recorded belongs to
    // the gesture.
    Recorder::get().clear();
    press(start);
    move(CPoint(start.x + 100, start.y));
    // Half the range is 12.45. The tolerance of 0.003 is about 0.075 in plain units, enough for a
    // value rounded to the nearest tenth.
    EXPECT_NEAR(m_pStore->getNormalized(kParamDelay), 0.5f, 0.003f);
    // Movement to the right and upwards adds up: 100 pixels each way make the 200 of the full
    // range.
    move(CPoint(start.x + 100, start.y - 100));
    release(CPoint(start.x + 100, start.y - 100));
    EXPECT_FLOAT_EQ(m_pStore->getValue(kParamDelay), 24.9f);

    // The gesture reaches the host under the knob's parameter, around its automation.
    const auto& events = Recorder::get().events();
    // Begin, at least one automation and end. The check also keeps front() and back() from being
    // called on an empty list.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(events.front().index, kParamDelay);
    EXPECT_EQ(events.back().opcode, audioMasterEndEdit);
    EXPECT_EQ(events.back().index, kParamDelay);
    EXPECT_FLOAT_EQ(Recorder::get().eventsOf(audioMasterAutomate).back().opt, 1.0f);
}

// A drag of the given length and the position expected after it, starting at 0. The full range
// takes 200 pixels, or 300 with Shift, so 200 pixels with Shift give 2/3. Longer drags stop at the
// end of the range.
struct LinearDrag
{
    CButtonState modifiers;
    int pixels;
    float position;
};

class LogKnobLinearDrag : public EditorTest, public ::testing::WithParamInterface<LinearDrag>
{
};

TEST_P(LogKnobLinearDrag, PositionMovesWithTheMouseAndTheValueFollowsTheCurve)
{
    const LinearDrag drag = GetParam();
    open();
    m_pPlugin->setParameter(kParamLfoRate, 0.0f);
    auto* knob = dynamic_cast<CLogKnob*>(controlNamed("KnobLfoRate"));
    ASSERT_NE(knob, nullptr);
    const CPoint start = centreOf(knob);
    const CButtonState buttons = kLButton | drag.modifiers;
    Recorder::get().clear();
    press(start, buttons);
    // Up counts like right.
    move(CPoint(start.x + drag.pixels / 2, start.y - (drag.pixels - drag.pixels / 2)), buttons);
    // The release comes at the starting point, not where the drag ended, and must not take the
    // position back.
    release(start, buttons);
    EXPECT_NEAR(knob->getPosition(), drag.position, 1e-5f);
    // The store receives the value on the curve and not the position, so the two differ anywhere
    // between the ends of the range.
    EXPECT_NEAR(m_pStore->getNormalized(kParamLfoRate), knob->positionToValue(drag.position),
                1e-5f);
    // The press begins the host's gesture on the knob's parameter and the release ends it.
    const auto& events = Recorder::get().events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(events.front().index, kParamLfoRate);
    EXPECT_EQ(events.back().opcode, audioMasterEndEdit);
    EXPECT_EQ(events.back().index, kParamLfoRate);
}

INSTANTIATE_TEST_SUITE_P(, LogKnobLinearDrag,
                         ::testing::Values(LinearDrag{0, 100, 0.5f}, LinearDrag{0, 200, 1.0f},
                                           LinearDrag{0, 400, 1.0f}, LinearDrag{kShift, 150, 0.5f},
                                           LinearDrag{kShift, 200, 2.0f / 3.0f},
                                           LinearDrag{kShift, 300, 1.0f}));

// A drag between two points on the knob's circle. Left to top goes from 1/6 to 1/2 and stays a
// normal turn; left to right goes from 1/6 to 5/6, a change of 2/3, which is more than half the
// range and so ends at the minimum.
struct CircularDrag
{
    const char* name;
    // Points on the knob's circle: 0 left, 1 top, 2 right.
    int from;
    int to;
    float position;
};

class LogKnobCircularDrag : public EditorTest, public ::testing::WithParamInterface<CircularDrag>
{
};

TEST_P(LogKnobCircularDrag, AltTurnsTheGestureCircular)
{
    const CircularDrag drag = GetParam();
    open();
    CControl* knob = controlNamed("KnobLfoRate");
    const CRect r = knob->getFrameRect();
    const CPoint c = centreOf(knob);
    // Each point lies one pixel inside the knob's edge. The right side of a rectangle is
    // exclusive, so its last column is right - 1 and the one inside it right - 2.
    const CPoint points[] = {CPoint(r.left + 1, c.y), CPoint(c.x, r.top + 1),
                             CPoint(r.right - 2, c.y)};
    const CButtonState buttons = kLButton | kAlt;
    press(points[drag.from], buttons);
    move(points[drag.to], buttons);
    release(points[drag.to], buttons);
    // Whole pixels meet the ideal angles only roughly, hence the wide tolerance.
    EXPECT_NEAR(static_cast<CLogKnob*>(knob)->getPosition(), drag.position, 0.03f) << drag.name;
}

// Angles run from 5π/4 (position 0) clockwise over 3π/2: left is 1/6, top 1/2, right 5/6.
INSTANTIATE_TEST_SUITE_P(, LogKnobCircularDrag,
                         ::testing::Values(CircularDrag{"top to right", 1, 2, 5.0f / 6.0f},
                                           CircularDrag{"left to top", 0, 1, 0.5f},
                                           // More than half the range up drops to the minimum,
                                           // more than half down jumps to the maximum.
                                           CircularDrag{"left to right", 0, 2, 0.0f},
                                           CircularDrag{"right to left", 2, 0, 1.0f}));

TEST_F(EditorTest, CtrlClickTakesEveryKnobAndTheFaderBackToItsDefault)
{
    open();
    const struct
    {
        const char* name;
        int32_t parameter;
    } controls[] = {{"KnobDelay", kParamDelay},
                    {"KnobBlend", kParamBlend},
                    {"KnobLfoRate", kParamLfoRate},
                    {"KnobLfoDepth", kParamLfoDepth},
                    {"FaderWet", kParamWet}};
    for (const auto& c : controls)
    {
        // Moves the parameter near its upper end first, so that the return to the default is a
        // real change and produces automation.
        m_pPlugin->setParameter(c.parameter, 0.95f);
        Recorder::get().clear();
        click(centreOf(controlNamed(c.name)), kLButton | kControl);
        EXPECT_NEAR(m_pStore->getValue(c.parameter), m_pStore->getDefaultPlain(c.parameter), 1e-4f)
            << c.name;
        const auto automation = Recorder::get().eventsOf(audioMasterAutomate);
        ASSERT_FALSE(automation.empty()) << c.name;
        // The reset must be reported under the clicked control's own parameter.
        EXPECT_EQ(automation.back().index, c.parameter) << c.name;
    }
}

// Ctrl-click acts on the press alone. The knob goes to its default at once, and the 80 pixels that
// follow, which would otherwise move it by 0.4 of its range, have no effect.
TEST_F(EditorTest, CtrlClickResetsTheLogKnobAndIgnoresTheRestOfTheGesture)
{
    open();
    m_pPlugin->setParameter(kParamLfoRate, 1.0f);
    auto* knob = dynamic_cast<CLogKnob*>(controlNamed("KnobLfoRate"));
    Recorder::get().clear();
    const CPoint start = centreOf(knob);
    const CButtonState buttons = kLButton | kControl;
    press(start, buttons);
    EXPECT_NEAR(m_pStore->getValue(kParamLfoRate), 0.2f, 1e-4f);
    move(CPoint(start.x + 80, start.y), buttons);
    release(CPoint(start.x + 80, start.y), buttons);
    EXPECT_NEAR(m_pStore->getValue(kParamLfoRate), 0.2f, 1e-4f);
    EXPECT_FALSE(Recorder::get().eventsOf(audioMasterAutomate).empty());
    // The host hears of the new value but gets no begin or end of a gesture, unlike with a normal
    // drag.
    EXPECT_TRUE(Recorder::get().eventsOf(audioMasterBeginEdit).empty());
    EXPECT_TRUE(Recorder::get().eventsOf(audioMasterEndEdit).empty());
}

// The normalised value goes in through the plug-in, and the text is what the field must show. For
// the delay, 125/249 of 24.9 is exactly 12.5.
struct FieldText
{
    const char* name;
    int32_t parameter;
    float normalized;
    const char* text;
};

class ProductFieldText : public EditorTest, public ::testing::WithParamInterface<FieldText>
{
};

TEST_P(ProductFieldText, EditFieldsShowThePlainValueInTheirFormat)
{
    const FieldText field = GetParam();
    open();
    m_pPlugin->setParameter(field.parameter, field.normalized);
    auto* edit = dynamic_cast<CTextEdit*>(controlNamed(field.name));
    ASSERT_NE(edit, nullptr);
    // Read without a call to idle(), so the parameter change must reach the open window's field at
    // once. Pixels, by contrast, are checked after idle().
    EXPECT_STREQ(edit->getText(), field.text);
}

// The product's formats, at a middle value and at both ends of each range.
INSTANTIATE_TEST_SUITE_P(
    , ProductFieldText,
    ::testing::Values(FieldText{"EditDelay", kParamDelay, 125.f / 249.f, "12.5 ms"},
                      FieldText{"EditDelay", kParamDelay, 0.f, "0.0 ms"},
                      FieldText{"EditDelay", kParamDelay, 1.f, "24.9 ms"},
                      FieldText{"EditLfoRate", kParamLfoRate, 0.075f, "0.75"},
                      FieldText{"EditLfoRate", kParamLfoRate, 0.f, "0.00"},
                      FieldText{"EditLfoRate", kParamLfoRate, 1.f, "10.00"},
                      FieldText{"EditLfoDepth", kParamLfoDepth, 0.5f, "50.0 %"},
                      FieldText{"EditLfoDepth", kParamLfoDepth, 1.f, "100.0 %"},
                      FieldText{"EditWet", kParamWet, 0.25f, "25.0"},
                      FieldText{"EditWet", kParamWet, 1.f, "100.0"},
                      // Unnamed fields keep the framework's format.
                      FieldText{"EditBlend", kParamBlend, 0.333f, "33.3"},
                      FieldText{"EditBlend", kParamBlend, 1.f, "100.0"}));

TEST_P(ProductFieldText, TheTextFitsItsFieldAndEndsWhereEveryFieldsUnitEnds)
{
    // Every value box reads "number unit": where the format has no unit, the background paints
    // it right after the field. Numbers are aligned to the right, so the last letter of every
    // box (its unit, or the number of the unitless blend) ends in the same column of the box.
    const FieldText field = GetParam();
    CFrame* frame = open();
    m_pPlugin->setParameter(field.parameter, field.normalized);
    // Draws the change into the frame's canvas, which the column search below reads.
    m_pEditor->idle();
    auto* edit = dynamic_cast<CTextEdit*>(controlNamed(field.name));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getHoriAlign(), kRightText);

    // Measures with the field's own font, as another font would give other widths.
    CDrawContext measure(&frame->getCanvas());
    measure.setFont(edit->getFont());
    const CRect inner = edit->getViewSize();
    EXPECT_LE(measure.getStringWidth(edit->getText()), inner.width()) << edit->getText();

    // Columns of the box that hold the text colour (150, 225, 255), antialiased edges included.
    auto inked = [&](CCoord x)
    {
        for (CCoord y = inner.top; y < inner.bottom; ++y)
        {
            const CColor pixel = frame->getCanvas().getPixel(x, y);
            // The full text colour passes easily and the dark back colour fails. Asking for
            // clearly more blue than red keeps out grey pixels of the background.
            if (pixel.blue > 150 && pixel.green > 120 && pixel.blue > pixel.red + 40)
                return true;
        }
        return false;
    };
    // Counted from the field's left edge. The box may reach beyond the field's right edge, where a
    // painted unit stands, so the search covers both.
    constexpr CCoord kBoxWidth = 53;
    // -1 means that no inked column has been found yet.
    CCoord leftmost = -1, rightmost = -1;
    for (CCoord x = inner.left; x < inner.left + kBoxWidth; ++x)
    {
        if (inked(x))
        {
            if (leftmost < 0)
                leftmost = x;
            rightmost = x;
        }
    }
    ASSERT_GE(leftmost, 0);
    EXPECT_GT(leftmost, inner.left) << "the number reaches the box's left edge";
    // The last glyph's ink ends one pixel short of its advance, or two for "%" and "z".
    EXPECT_GE(rightmost - inner.left, 47);
    EXPECT_LE(rightmost - inner.left, 49);
    // A space in the expected text marks a unit of its own, as in "12.5 ms". Ink three or more
    // columns past the field's right edge marks a painted one. Exactly one of the two must hold,
    // or the unit would be missing or appear twice; the blend has neither.
    const bool unitInText = std::string(field.text).find(' ') != std::string::npos;
    const bool unitPainted = rightmost >= inner.right + 3;
    EXPECT_TRUE(unitInText != unitPainted || std::string(field.name) == "EditBlend")
        << "a unit in the text and one painted, or none";
}

TEST_F(EditorTest, TypedNumbersAreLimitedAndAcceptADecimalComma)
{
    open();
    CControl* edit = controlNamed("EditDelay");
    struct Typed
    {
        const char* text;
        float plain;
        const char* shown;
    };
    for (const Typed& typed : {Typed{"30", 24.9f, "24.9 ms"}, Typed{"7,5", 7.5f, "7.5 ms"},
                               Typed{"no number", 0.0f, "0.0 ms"}})
    {
        click(centreOf(edit));
        // The field opens with its present text, such as "24.9 ms", so sixteen backspaces are more
        // than enough to empty it.
        for (int i = 0; i < 16; ++i)
            typeKey(0, VKEY_BACK);
        typeText(typed.text);
        // Return hands the typed text over. The field then shows the stored value in its own
        // format, so "30" turns into "24.9 ms".
        typeKey(0, VKEY_RETURN);
        EXPECT_NEAR(m_pStore->getValue(kParamDelay), typed.plain, 1e-5f) << typed.text;
        EXPECT_STREQ(static_cast<CTextEdit*>(edit)->getText(), typed.shown) << typed.text;
    }
}

TEST_F(EditorTest, RadioButtonsOfOneGroupShowExactlyTheChosenShape)
{
    open();
    const char* names[] = {"ShapeSine", "ShapeSquare", "ShapeTriangle"};
    // Starts with the triangle, which is not the shape set at opening, so that every click in the
    // loop changes the parameter and sends automation.
    for (int chosen : {2, 1, 0})
    {
        Recorder::get().clear();
        click(centreOf(controlNamed(names[chosen])));
        EXPECT_FLOAT_EQ(m_pStore->getValue(kParamLfoShape), static_cast<float>(chosen));
        const auto automation = Recorder::get().eventsOf(audioMasterAutomate);
        ASSERT_FALSE(automation.empty());
        EXPECT_EQ(automation.back().index, 0);
        // The host gets the normalised value: three shapes lie at 0, 0.5 and 1.
        EXPECT_FLOAT_EQ(automation.back().opt, chosen * 0.5f);
        // Choosing one button must also switch the other two off, although they were not clicked.
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(controlNamed(names[i])->getValue(), i == chosen ? 1.0f : 0.0f);
    }
}

TEST_F(EditorTest, ResetRestoresEveryDefaultAsAutomationRateFirst)
{
    open();
    const float moved[kNumUnduloHostParams] = {1.0f, 0.9f, 0.1f, 0.8f, 0.2f, 0.7f};
    for (int32_t i = 0; i < kNumUnduloHostParams; ++i)
        m_pPlugin->setParameter(i, moved[i]);
    // Setting the parameters above may leave calls behind; without this, front() below might not
    // be the first one of the reset.
    Recorder::get().clear();

    click(centreOf(controlNamed("Reset")));

    for (int32_t i = 0; i < kNumUnduloHostParams; ++i)
        EXPECT_FLOAT_EQ(m_pStore->getValue(i), m_pStore->getDefaultPlain(i)) << i;
    const auto automation = Recorder::get().eventsOf(audioMasterAutomate);
    ASSERT_FALSE(automation.empty());
    EXPECT_EQ(automation.front().index, kParamLfoRate);
    // Sized for all parameters and not just the host's, so that the index of the reset parameter
    // fits as well.
    bool told[kNumUnduloParams] = {};
    for (const HostCall& event : automation)
        told[event.index] = true;
    for (int32_t i = 0; i < kNumUnduloHostParams; ++i)
        EXPECT_TRUE(told[i]) << i;
    // The reset button's own parameter lies beyond the host's: set without automation.
    EXPECT_FALSE(told[kParamReset]);
    EXPECT_FLOAT_EQ(m_pStore->getValue(kParamReset), 1.0f);
    // The window follows.
    EXPECT_NEAR(controlNamed("KnobDelay")->getValue(), m_pStore->getNormalized(kParamDelay), 1e-6f);
    EXPECT_STREQ(static_cast<CTextEdit*>(controlNamed("EditDelay"))->getText(), "11.9 ms");
}

TEST_F(EditorTest, AboutBoxOpensAndClosesOnClicks)
{
    CFrame* frame = open();
    CControl* about = m_pEditor->getAboutBox();
    ASSERT_NE(about, nullptr);
    // The second round shows that the box can be opened again after it was closed.
    for (int round = 0; round < 2; ++round)
    {
        click(centreOf(about));
        EXPECT_FLOAT_EQ(about->getValue(), 1.0f);
        ASSERT_NE(frame->getModalView(), nullptr);
        // The bitmap covers the whole window.
        EXPECT_EQ(frame->getModalView()->getFrameRect(), CRect(0, 0, 189, 250));
        // The open box covers the window, so this click goes to it and closes it instead of
        // reaching what lies below.
        click(CPoint(100, 200));
        EXPECT_FLOAT_EQ(about->getValue(), 0.0f);
        EXPECT_EQ(frame->getModalView(), nullptr);
    }
    // Closed, it lets clicks elsewhere through.
    const float before = m_pStore->getValue(kParamLfoShape);
    // A box that still caught clicks would leave the shape as it was. The triangle is not the
    // shape set at opening, so a click that gets through must change the value.
    click(centreOf(controlNamed("ShapeTriangle")));
    EXPECT_NE(m_pStore->getValue(kParamLfoShape), before);
}

// The first idle() after opening paints the window. The second finds nothing to do, and one
// parameter change is enough to make the next one draw again.
TEST_F(EditorTest, IdleWithNothingChangedRedrawsNothing)
{
    CFrame* frame = open();
    m_pEditor->idle();
    EXPECT_GT(frame->getLastUpdateAreaCount(), 0);
    m_pEditor->idle();
    EXPECT_EQ(frame->getLastUpdateAreaCount(), 0);
    m_pPlugin->setParameter(kParamDelay, 0.25f);
    m_pEditor->idle();
    EXPECT_GT(frame->getLastUpdateAreaCount(), 0);
}

TEST_F(EditorTest, WindowShowsTheBackgroundAndFieldTextsInTheDescriptionsColours)
{
    CFrame* frame = open();
    // Nothing can be read from the canvas before the window has been drawn.
    m_pEditor->idle();
    const CCanvas& canvas = frame->getCanvas();
    // The edit fields draw on the description's back colour (14, 17, 22) in its text colour
    // (150, 225, 255); count what lies inside the delay field.
    const CRect field = controlNamed("EditDelay")->getFrameRect();
    int back = 0;
    int ink = 0;
    for (CCoord y = field.top; y < field.bottom; ++y)
    {
        for (CCoord x = field.left; x < field.right; ++x)
        {
            const CColor pixel = canvas.getPixel(x, y);
            // The back colour is flat and can be compared exactly. Text has smoothed edges, so ink
            // is counted within a range around its colour.
            if (pixel == MakeCColor(14, 17, 22))
                ++back;
            else if (pixel.blue > 200 && pixel.green > 170 && pixel.red > 100 && pixel.red < 200)
                ++ink;
        }
    }
    // More than a third of the field must be plain back colour and more than 15 pixels ink: loose
    // limits that fail for an empty field or a wrong colour, yet do not depend on the exact
    // glyphs.
    EXPECT_GT(back, field.width() * field.height() / 3);
    EXPECT_GT(ink, 15);
    // Away from every control the background bitmap shows as it is.
    CBitmap background(1001);
    for (const CPoint where : {CPoint(2, 240), CPoint(100, 190), CPoint(186, 100)})
        EXPECT_EQ(canvas.getPixel(where.x, where.y), background.getPixel(where.x, where.y));
}
