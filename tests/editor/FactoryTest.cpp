// Windows built from small descriptions of our own: every control type, its set-up and the
// messages of bad descriptions.
#include "EditorFixture.h"

#include "description/CMemoryStream.h"
#include "description/ControlDescription.h"
#include "editor/controls/CAboutBox.h"
#include "editor/controls/CAnimLogKnob.h"
#include "editor/controls/CLogKnob.h"
#include "editor/controls/CVstWButton.h"
#include "toolkit/CAnimKnob.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CHorizontalSlider.h"
#include "toolkit/CKickButton.h"
#include "toolkit/CKnob.h"
#include "toolkit/COnOffButton.h"
#include "toolkit/CParamDisplay.h"
#include "toolkit/CTextEdit.h"
#include "toolkit/CVerticalSlider.h"
#include "toolkit/CView.h"
#include "toolkit/CViewContainer.h"
#include "toolkit/CVuMeter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace editortest;

namespace
{

// The framework editor with a chosen count of host-automated parameters.
class TestEditor : public CEditorBasis
{
public:
    // The parameter count decides which edits are automated: indexes below it reach the host,
    // those at or above it only change the store, and 0 makes each change raise a warning. The
    // tests pass 0, 1, 2 or 3 to reach these cases.
    TestEditor(AudioEffectX* effect, COpcodesBasis* store, int32_t vstParameters)
        : CEditorBasis(effect, store, nullptr)
    {
        m_nVstParameters = vstParameters;
    }

    int32_t m_nDecorations = 0;
    // Only counts the calls, which shows that making an about box asks the editor for its
    // decoration.
    void decorateAboutBox(const CRect&, const CRect&, const CColor&, int32_t, int32_t) override
    {
        ++m_nDecorations;
    }

    // A product may decline a description that it made before, as on a later rebuild.
    int32_t m_nDeclined = -1;
    // Declines the one description whose index equals m_nDeclined and leaves the others to the
    // framework. The initial -1 matches no description, as their indexes start at 0.
    bool createControl(int32_t x, int32_t y, int32_t width, int32_t height, int32_t index,
                       int32_t parameter, CBitmap* background, CBitmap* handle) override
    {
        if (index == m_nDeclined)
            return false;
        return CEditorBasis::createControl(x, y, width, height, index, parameter, background,
                                           handle);
    }
};

// The parameters are numbered in order: level is 0, choice is 1 and meter is 2, and the tests use
// these numbers directly. The level runs from 0 to 100, so a normalized 0.5 is stored as 50. The
// template is left open on purpose: install() adds the controls and the closing tag.
const char* const kHead = R"(
<parameters>
  <parameter name="level" min="0" max="100" step="0" default="25" style="automatable"/>
  <parameter name="choice" min="0" max="2" step="1" default="1" style="automatable"/>
  <parameter name="meter" min="0" max="1" step="0" default="0" style="external"/>
</parameters>
<resources>
  <png name="background" id="1001"/>
  <png name="knob" id="1002"/>
  <png name="handle" id="1003"/>
</resources>
<template name="main" background="background">
)";

// SetUp has already made the product's editor when a test starts; build() and install() swap it
// for one with a small description. A test may build more than once, each time replacing the
// editor before.
class FactoryTest : public EditorTest
{
protected:
    // Replaces the product's editor by one that reads `controls` and opens its window.
    TestEditor* build(const std::string& controls, int32_t vstParameters = 3, bool openIt = true,
                      const char* head = kHead)
    {
        auto* editor = new TestEditor(m_pPlugin, m_pStore, vstParameters);
        install(editor, controls, openIt, head);
        return editor;
    }

    void install(CEditorBasis* editor, const std::string& controls, bool openIt = true,
                 const char* head = kHead)
    {
        // The new editor has already registered with the plug-in; the old one goes.
        delete m_pEditor;
        // The plug-in must be given the new editor explicitly after the old one is deleted, so
        // that it holds the live one whatever the deletion did to its pointer.
        m_pPlugin->setPluginEditor(editor);
        m_pEditor = editor;
        const std::string text = std::string(head) + controls + "</template>";
        CMemoryStream stream(text.data(), text.size());
        EXPECT_TRUE(editor->applyDescription(stream, CEditorBasis::kFirstReading));
        // Left shut, the editor lets a test change its descriptions before any control is made
        // from them. m_pFrame is set only by open(), so the mouse and key helpers cannot be used
        // until then.
        if (openIt)
            open();
    }

    // A copy of the editor's control descriptions, to be changed and given back.
    static std::vector<ControlDescription> descriptionsOf(const CEditorBasis* editor)
    {
        std::vector<ControlDescription> records;
        // Each record is copied, so changing the list leaves the editor as it is until
        // setControlDescriptions hands the list back.
        for (int32_t i = 0; i < editor->getDescriptionCount(); ++i)
            records.push_back(*editor->getDescription(i));
        return records;
    }

    // The window's pixels in a rectangle, row by row.
    std::vector<CColor> pixelsOf(const CRect& rect) const
    {
        std::vector<CColor> pixels;
        // Right and bottom are exclusive, so a 60 by 20 rectangle gives 1200 pixels and two
        // results for the same rectangle can be compared directly.
        for (CCoord y = rect.top; y < rect.bottom; ++y)
        {
            for (CCoord x = rect.left; x < rect.right; ++x)
                pixels.push_back(m_pFrame->getCanvas().getPixel(x, y));
        }
        return pixels;
    }

    // Null means either that no control has this name or that it is of another class, since the
    // cast of a null pointer is null too. A base class such as CSlider works for both slider
    // directions.
    template <typename T> T* control(const char* name) const
    {
        return dynamic_cast<T*>(controlNamed(name));
    }
};

} // namespace

TEST_F(FactoryTest, EveryTypeNameMakesItsControlInAnyCase)
{
    // The controls may overlap because nothing is clicked here. Their names must differ by more
    // than case, since the lookup ignores it and would find the earlier control.
    build(R"(<KNOB name="knob" size="0,0,40,40" handle="handle" parameter="level"/>
             <dial name="dial" size="0,0,40,40" parameter="level"/>
             <Knob_Log name="knob_log" size="0,0,40,40" parameter="level"/>
             <animknob name="AnimKnob" size="0,0,49,49" background="knob" parameter="level"/>
             <ANIMKNOB_LOG name="AnimKnob_Log" size="0,0,49,49" background="knob"/>
             <hslider name="HSlider" size="0,50,150,12" handle="handle" parameter="level"/>
             <HorizontalSlider name="HorizontalSlider" size="0,50,150,12" handle="handle"/>
             <VSLIDER name="VSlider" size="0,0,42,100" handle="handle"/>
             <verticalslider name="VerticalSlider" size="0,0,42,100" handle="handle"/>
             <meterled name="MeterLED" size="0,70,10,20" background="handle" handle="handle"
                       parameter="meter"/>
             <DISPLAY name="display" size="0,100,40,12" parameter="level"/>
             <Edit name="edit" size="0,120,40,12" parameter="level"/>
             <TEXTEDIT name="textEdit" size="0,140,40,12"/>
             <winbutton name="WinButton" size="0,160,40,12"/>
             <WINKICKBUTTON name="WinKickButton" size="0,160,40,12"/>
             <wincheckbox name="WinCheckBox" size="0,160,40,12"/>
             <WinRadioButton name="WinRadioButton" size="0,160,40,12"/>
             <aboutbox name="AboutBox" size="0,0,20,20" background="handle"/>)");
    // Pairs each control with a class name that it must answer to. Short and long spellings, such
    // as HSlider and HorizontalSlider, have to lead to the same class.
    const struct
    {
        const char* name;
        const char* type;
    } cases[] = {{"knob", "CKnob"},
                 {"dial", "CKnob"},
                 {"knob_log", "CLogKnob"},
                 {"AnimKnob", "CAnimKnob"},
                 {"AnimKnob_Log", "CLogKnob"},
                 {"HSlider", "CHorizontalSlider"},
                 {"HorizontalSlider", "CHorizontalSlider"},
                 {"VSlider", "CVerticalSlider"},
                 {"VerticalSlider", "CVerticalSlider"},
                 {"MeterLED", "CVuMeter"},
                 {"display", "CParamDisplay"},
                 {"edit", "CNumberEdit"},
                 {"textEdit", "CTextEdit"},
                 {"WinButton", "CVstWButton"},
                 {"WinKickButton", "CVstWButton"},
                 {"WinCheckBox", "CVstWButton"},
                 {"WinRadioButton", "CVstWButton"},
                 {"AboutBox", "CSplashScreen"}};
    for (const auto& c : cases)
    {
        CControl* made = controlNamed(c.name);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_TRUE(made->isTypeOf(c.type)) << c.name;
    }
    // AnimKnob_Log is asked above only for CLogKnob, and AboutBox only for CSplashScreen, so the
    // casts pin down the more specific classes. The plain knob must not pass as a logarithmic one.
    EXPECT_NE(control<CAnimLogKnob>("AnimKnob_Log"), nullptr);
    EXPECT_EQ(control<CLogKnob>("knob"), nullptr);
    EXPECT_NE(control<CAboutBox>("AboutBox"), nullptr);
    const struct
    {
        const char* name;
        int32_t type;
    } buttons[] = {{"WinButton", CVstWButton::kPushButton},
                   {"WinKickButton", CVstWButton::kKickButton},
                   {"WinCheckBox", CVstWButton::kCheckBox},
                   {"WinRadioButton", CVstWButton::kRadioButton}};
    // The four button names share one class and differ only in this type, which the class name
    // above cannot show.
    for (const auto& b : buttons)
        EXPECT_EQ(control<CVstWButton>(b.name)->getType(), b.type) << b.name;
    // Equals the number of elements in the text, so elements without a parameter are made and
    // counted too.
    EXPECT_EQ(m_pEditor->getControlCount(), 18);
    EXPECT_TRUE(Recorder::get().messages.empty());
}

TEST_F(FactoryTest, SliderHandleTravelsOverTheRestOfItsLength)
{
    build(R"(<HSlider name="left" size="10,100,150,12" handle="handle" parameter="level"/>
             <HSlider name="right" size="10,120,150,12" handle="handle" parameter="level"
                      style="right"/>
             <VSlider name="up" size="0,0,42,128" handle="handle" parameter="level"/>)");
    auto* left = control<CSlider>("left");
    auto* right = control<CSlider>("right");
    auto* up = control<CSlider>("up");
    // The handle bitmap is 42 × 12: it travels 150 − 42 and 128 − 12 pixels.
    m_pPlugin->setParameter(0, 0.f);
    // The left slider starts at its own edge, 10, and ends at 10 + 108 = 118; the style "right"
    // swaps the two ends. The vertical slider has its minimum at the bottom, 128 − 12 = 116, and
    // its maximum at 0.
    EXPECT_EQ(left->getHandleRect().left, 10);
    EXPECT_EQ(right->getHandleRect().left, 118);
    EXPECT_EQ(up->getHandleRect().top, 116);
    m_pPlugin->setParameter(0, 1.f);
    EXPECT_EQ(left->getHandleRect().left, 118);
    EXPECT_EQ(right->getHandleRect().left, 10);
    EXPECT_EQ(up->getHandleRect().top, 0);
}

TEST_F(FactoryTest, DisplaysTakeTheirColoursAndShowPlainValues)
{
    build(R"(<display name="red" size="0,0,60,20" parameter="level" fgColor="255,0,0,255"/>
             <display name="plain" size="0,30,60,20" parameter="level"/>
             <display name="wrapped" size="0,60,60,20" fgColor="300,-1,0,255"/>
             <display name="broken" size="0,90,60,20" fgColor="1,2,3" bgColor="9,9"/>)");
    EXPECT_EQ(control<CParamDisplay>("red")->getFontColor(), MakeCColor(255, 0, 0, 255));
    EXPECT_EQ(control<CParamDisplay>("plain")->getFontColor(), MakeCColor(255, 255, 255, 255));
    EXPECT_EQ(control<CParamDisplay>("plain")->getBackColor(), MakeCColor(0, 0, 0, 255));
    // Colour parts outside 0 to 255 wrap instead of being clamped: 300 becomes 300 − 256 = 44 and
    // -1 becomes 255.
    EXPECT_EQ(control<CParamDisplay>("wrapped")->getFontColor(), MakeCColor(44, 255, 0, 255));
    // A colour needs four numbers. With three or two the whole colour is dropped, not just the
    // missing part, and the default of white on black stays.
    EXPECT_EQ(control<CParamDisplay>("broken")->getFontColor(), MakeCColor(255, 255, 255, 255));
    EXPECT_EQ(control<CParamDisplay>("broken")->getBackColor(), MakeCColor(0, 0, 0, 255));

    m_pPlugin->setParameter(0, 0.5f);
    // A display holds the plain value, 0.5 × 100 = 50, whereas a knob holds the normalized one.
    EXPECT_FLOAT_EQ(controlNamed("red")->getValue(), 50.f);
    m_pEditor->idle();
    // The red display's text is drawn in red on black.
    const CCanvas& canvas = m_pFrame->getCanvas();
    int red = 0;
    int other = 0;
    // Covers just the first display, 60 by 20 at the origin; the next one begins at row 30. The
    // limits for red leave room for text edges blended with black, and a bright green part would
    // betray text in the default white.
    for (int y = 0; y < 20; ++y)
    {
        for (int x = 0; x < 60; ++x)
        {
            const CColor pixel = canvas.getPixel(x, y);
            if (pixel.red > 150 && pixel.green < 60 && pixel.blue < 60)
                ++red;
            else if (pixel.green > 150)
                ++other;
        }
    }
    EXPECT_GT(red, 10);
    EXPECT_EQ(other, 0);
}

TEST_F(FactoryTest, NoMouseControlsIgnoreClicksButFollowTheirParameter)
{
    build(R"(<knob name="k" size="20,20,40,40" handle="handle" parameter="level"
                   style="noMouse"/>)");
    CControl* knob = controlNamed("k");
    // The flag alone would not prove that the frame respects it, so a real drag follows.
    EXPECT_FALSE(knob->getMouseEnabled());
    const float before = m_pStore->getValue(0);
    // The press hits the middle of the knob, and the drag of 100 pixels is long enough to change
    // an ordinary knob clearly.
    press(CPoint(40, 40));
    move(CPoint(140, 40));
    release(CPoint(140, 40));
    EXPECT_FLOAT_EQ(m_pStore->getValue(0), before);
    // Only the mouse is shut off: a change from the plug-in's side must still reach the control.
    m_pPlugin->setParameter(0, 0.75f);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.75f);
}

TEST_F(FactoryTest, UnknownAndUserTypesMakeNoControlAndCountAsFailures)
{
    build(R"(<knob name="k" size="0,0,40,40" parameter="level"/>
             <User name="u" size="0,0,10,10"/>
             <Wobble name="w1" size="0,0,10,10"/>
             <Wobble name="w2" size="0,0,10,10"/>)");
    // The message is titled with the unknown type's name, not the control's, so both elements add
    // to the same count.
    EXPECT_EQ(Recorder::get().countMessages("Wobble", "No standard control found"), 2);
    EXPECT_EQ(m_pEditor->getDescriptionCount(), 4);
    // Descriptions without a control keep their place in the list. Their slots stay empty, so a
    // control's index equals its description's index even after failures.
    EXPECT_EQ(m_pEditor->getControlCount(), 1);
    EXPECT_EQ(controlNamed("u"), nullptr);
    EXPECT_EQ(controlNamed("w1"), nullptr);
    // Controls after a failure still follow their parameters.
    m_pPlugin->setParameter(0, 0.25f);
    EXPECT_FLOAT_EQ(controlNamed("k")->getValue(), 0.25f);
}

TEST_F(FactoryTest, ImageCountsComeFromTheBackgroundBitmap)
{
    build(R"(<AnimKnob name="strip" size="0,0,49,49" background="knob" parameter="level"/>
             <AnimKnob_Log name="logstrip" size="50,0,49,49" background="knob" parameter="level"
                           base="10"/>
             <AnimKnob name="bare" size="100,0,49,49" parameter="level"/>
             <AnimKnob_Log name="barelog" size="100,0,49,49" parameter="level"/>
             <MeterLED name="unlit" size="0,60,10,20" handle="handle" parameter="meter"/>
             <MeterLED name="vertical" size="20,60,42,12" background="handle" parameter="meter"/>
             <MeterLED name="horizontal" size="20,80,42,12" background="handle" handle="handle"
                       style="horizontal" parameter="meter"/>)");
    auto* strip = control<CAnimKnob>("strip");
    ASSERT_NE(strip, nullptr);
    // The strip is 4459 pixels high and one image is as high as the control, 49, so it holds 4459
    // / 49 = 91 images.
    EXPECT_EQ(strip->getNumSubPixmaps(), 91);
    EXPECT_EQ(strip->getHeightOfOneImage(), 49);
    auto* logStrip = control<CAnimLogKnob>("logstrip");
    ASSERT_NE(logStrip, nullptr);
    EXPECT_EQ(logStrip->getImages(), 91);
    EXPECT_FLOAT_EQ(logStrip->getBase(), 10.f);
    // Without a film strip or unlit image there is nothing to count: no control.
    EXPECT_EQ(controlNamed("bare"), nullptr);
    EXPECT_EQ(controlNamed("barelog"), nullptr);
    EXPECT_EQ(controlNamed("unlit"), nullptr);
    EXPECT_EQ(Recorder::get().countMessages("Assertion", "MeterLED has no BackgroundBitmap"), 1);
    // A meter without a handle bitmap is reported but still made: "vertical" has none and is
    // counted below. Only the missing background prevents a meter.
    EXPECT_EQ(Recorder::get().countMessages("Assertion", "MeterLED has no HandleBitmap"), 1);
    // One LED for each pixel along the meter's direction: the 42 × 12 bitmap gives 12 when
    // vertical and 42 when horizontal.
    EXPECT_EQ(control<CVuMeter>("vertical")->getNbLed(), 12);
    EXPECT_EQ(control<CVuMeter>("horizontal")->getNbLed(), 42);
    // The strip, the log strip and the two meters with a background; the other three elements made
    // nothing.
    EXPECT_EQ(m_pEditor->getControlCount(), 4);
}

TEST_F(FactoryTest, MetersOfUnautomatedParametersFollowTheStoreInIdle)
{
    build(R"(<MeterLED name="m" size="20,60,42,12" background="handle" handle="handle"
                       parameter="meter"/>)");
    // Written straight into the store, past the plug-in's setParameter, so nothing tells the
    // control. Its range is 0 to 1, which makes the plain and the normalized value equal.
    m_pStore->setValue(2, 0.7f);
    // Shows that the value arrives through idle() and not already through the store's setter.
    EXPECT_NE(controlNamed("m")->getValue(), 0.7f);
    m_pEditor->idle();
    EXPECT_FLOAT_EQ(controlNamed("m")->getValue(), 0.7f);
}

TEST_F(FactoryTest, LogKnobBasesAtOrBelowOneBecomeTwo)
{
    build(R"(<knob_log name="zero" size="0,0,40,40" base="0"/>
             <knob_log name="negative" size="0,0,40,40" base="-1"/>
             <knob_log name="half" size="0,0,40,40" base="0.5"/>
             <knob_log name="ten" size="0,0,40,40" base="10"/>)");
    // Bases of 0, -1 and 0.5 are replaced by 2 rather than refused, so the knob is made in each
    // case; a usable base such as 10 is kept.
    EXPECT_FLOAT_EQ(control<CLogKnob>("zero")->getBase(), 2.f);
    EXPECT_FLOAT_EQ(control<CLogKnob>("negative")->getBase(), 2.f);
    EXPECT_FLOAT_EQ(control<CLogKnob>("half")->getBase(), 2.f);
    EXPECT_FLOAT_EQ(control<CLogKnob>("ten")->getBase(), 10.f);
}

TEST_F(FactoryTest, AboutBoxWithoutBitmapIsReported)
{
    build(R"(<AboutBox name="about" size="0,0,20,20"/>)");
    EXPECT_EQ(Recorder::get().countMessages("Assertion", "AboutBox has no Bitmap"), 1);
    // The missing bitmap is only reported. The box is made and the editor knows it as its about
    // box.
    EXPECT_EQ(m_pEditor->getAboutBox(), controlNamed("about"));
    // An about box from a description has the tag -1 instead of its index, so code that takes a
    // tag for an index must not be used on it.
    EXPECT_EQ(controlNamed("about")->getTag(), -1);
}

TEST_F(FactoryTest, MissingSizesComeFromTheBackgroundElseTheHandle)
{
    // A width or height of -1 stands for one that is not given, and each is filled in separately.
    build(R"(<knob name="fromHandle" size="5,6,-1,-1" handle="handle"/>
             <knob name="fromBack" size="5,6,-1,30" background="handle" handle="knob"/>
             <knob name="none" size="0,0,-1,-1"/>)");
    // Both sides come from the 42 × 12 handle: 5 + 42 = 47 and 6 + 12 = 18.
    EXPECT_EQ(controlNamed("fromHandle")->getFrameRect(), CRect(5, 6, 47, 18));
    // The background is preferred, so the width is its 42 and not the 49 of the strip given as
    // handle. The height of 30 was given and stays: 6 + 30 = 36.
    EXPECT_EQ(controlNamed("fromBack")->getFrameRect(), CRect(5, 6, 47, 36));
    // Without a bitmap to take it from, the size is reported and the control made all the same.
    EXPECT_EQ(Recorder::get().countMessages("none", "BackgroundBitmap Invalid"), 1);
    // Exactly one message in total, so neither of the first two knobs was reported and a control
    // lacking both sizes is reported once.
    EXPECT_EQ(Recorder::get().messages.size(), 1u);
    EXPECT_NE(controlNamed("none"), nullptr);
}

TEST_F(FactoryTest, MisnumberedDescriptionsAreReportedAndStillBuilt)
{
    TestEditor* editor = build(R"(<knob name="first" size="0,0,40,40" parameter="level"/>
                                  <knob name="second" size="50,0,40,40" parameter="level"/>
                                  <knob name="third" size="100,0,40,40" parameter="level"/>)",
                               3, false);
    std::vector<ControlDescription> records = descriptionsOf(editor);
    // The records keep their places and only their numbers change: place 0 now says 1 and place 1
    // says 0. The third still agrees with its place and must stay silent.
    std::swap(records[0].index, records[1].index);
    editor->setControlDescriptions(records.data(), 3);
    // The numbers are checked while the controls are built, so the messages can appear only after
    // this.
    open();
    EXPECT_EQ(Recorder::get().countMessages("first", "iControlTag!=i"), 1);
    EXPECT_EQ(Recorder::get().countMessages("second", "iControlTag!=i"), 1);
    EXPECT_EQ(Recorder::get().messages.size(), 2u);
    EXPECT_EQ(editor->getControlCount(), 3);
}

TEST_F(FactoryTest, ContainersHoldTheirControlsOnTheFrame)
{
    TestEditor* editor = build(R"(<container name="box" size="20,20,100,100" background="handle"/>
                 <knob name="inside" size="0,0,40,40" parameter="level"/>
                 <knob name="beyond" size="50,0,40,40" parameter="level"/>)",
                               3, false);
    // In the text the three elements are plain siblings, so the membership is set by hand in the
    // records before the window opens.
    std::vector<ControlDescription> records = descriptionsOf(editor);
    const int32_t number = records[0].container;
    ASSERT_GE(number, 0);
    records[1].container = number;
    // No container has this number; the knob must then land on the frame instead of being lost.
    records[2].container = 70;
    editor->setControlDescriptions(records.data(), 3);
    CFrame* frame = open();
    CViewContainer* container = editor->getContainer(number);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getParentView(), frame);
    // The direct parent is the container, yet getFrame() still finds the window's frame through
    // it.
    EXPECT_EQ(controlNamed("inside")->getParentView(), container);
    EXPECT_EQ(controlNamed("inside")->getFrame(), frame);
    EXPECT_EQ(controlNamed("beyond")->getParentView(), frame);
    // The container itself is no control.
    EXPECT_EQ(editor->getControlCount(), 2);
}

TEST_F(FactoryTest, WithoutVstParametersEveryChangeIsSentPlainlyAndWarned)
{
    // With 0 the editor does not know which parameters the host has, so it automates none of them.
    build(R"(<knob name="k" size="20,20,40,40" parameter="level"/>)", 0);
    press(CPoint(40, 40));
    move(CPoint(60, 40));
    move(CPoint(80, 40));
    release(CPoint(80, 40));
    const char* warning = "m_nVstParameters not set. \n Please set m_nVstParameters = "
                          "kNumControlsVST in Editor\n or call 20 ;)";
    // One warning for each of the two moves, since only they change the value; the press and the
    // release add none.
    EXPECT_EQ(Recorder::get().countMessages("Warning!", warning), 2);
    EXPECT_TRUE(Recorder::get().eventsOf(audioMasterAutomate).empty());
    // The default of 25 plus the drag: 40 pixels turn the knob by 0.2 of its range, which is 20 of
    // 100.
    EXPECT_FLOAT_EQ(m_pStore->getValue(0), 25.f + 20.f);
}

TEST_F(FactoryTest, ParametersBeyondTheHostsChangeWithoutAutomation)
{
    build(R"(<knob name="a" size="0,0,40,40" parameter="level"/>
             <knob name="b" size="50,0,40,40" parameter="choice"/>)",
          1);
    // Begins at the minimum, so the upward drag has room and any change shows as a value above 0.
    m_pPlugin->setParameter(1, 0.f);
    press(CPoint(70, 20));
    move(CPoint(170, 20));
    release(CPoint(170, 20));
    EXPECT_GT(m_pStore->getValue(1), 0.f);
    EXPECT_TRUE(Recorder::get().eventsOf(audioMasterAutomate).empty());
    // The gesture calls must be missing as well: a begin without automation would still name a
    // parameter that the host does not have.
    EXPECT_TRUE(Recorder::get().eventsOf(audioMasterBeginEdit).empty());
    // setParameter of a parameter no control shows touches no control.
    const float a = controlNamed("a")->getValue();
    // The number 2 is a parameter here, not a control index, and neither knob is bound to it.
    m_pEditor->setParameter(2, 0.9f);
    EXPECT_FLOAT_EQ(controlNamed("a")->getValue(), a);
}

TEST_F(FactoryTest, EditsBegunInCodeReachTheHostUnderTheControlsParameter)
{
    TestEditor* editor = build(R"(<knob name="bound" size="0,0,40,40" parameter="choice"/>
                                  <knob name="free" size="50,0,40,40"/>
                                  <knob name="late" size="100,0,40,40" parameter="level"/>)",
                               2);
    // Only control indexes below the host's parameter count have one.
    const int32_t expected[] = {-1, 1, -1, -1, -1};
    // "bound" at index 0 answers its parameter, 1. "free" has no parameter, and "late" has one but
    // its index 2 is not below the count of 2. The indexes -1 and 3 have no control, and the table
    // is shifted by one to start at -1.
    for (int32_t index = -1; index <= 3; ++index)
        EXPECT_EQ(editor->getControlParameter(index), expected[index + 1]) << index;
    // The same five indexes again: those that answered -1 must send nothing, so of ten calls only
    // the two for index 0 reach the host.
    for (int32_t index = -1; index <= 3; ++index)
    {
        editor->beginEditControl(index);
        editor->endEditControl(index);
    }
    // events() returns its list by value; binding it to a const reference keeps the list alive to
    // the end of the test.
    const auto& events = Recorder::get().events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].opcode, audioMasterBeginEdit);
    // The host hears the parameter's number, 1, and not the control's index, 0.
    EXPECT_EQ(events[0].index, 1);
    EXPECT_EQ(events[1].opcode, audioMasterEndEdit);
    EXPECT_EQ(events[1].index, 1);
}

TEST_F(FactoryTest, UnparsableTextIsReportedAndNothingOfItApplied)
{
    // A good description is read first, so that there is something which the failed reading could
    // damage.
    TestEditor* editor = build(R"(<knob name="k" size="0,0,40,40" parameter="level"/>)", 3, false);
    // The closing tag does not match the open one, so the text fails as a whole although it starts
    // well.
    const std::string broken = "<template name=\"main\"></knob>";
    CMemoryStream stream(broken.data(), broken.size());
    EXPECT_FALSE(editor->applyDescription(stream, CEditorBasis::kFirstReading));
    EXPECT_EQ(Recorder::get().countMessages("Undulo11", "Error 21"), 1);
    // The one knob read before is still described: a failed reading leaves the earlier description
    // in place.
    EXPECT_EQ(editor->getDescriptionCount(), 1);
}

TEST_F(FactoryTest, AMissingDescriptionResourceIsReportedAndTheWindowStaysShut)
{
    // Taken before the new editor exists, because an editor registers with the plug-in when
    // constructed and getEditor() would then answer the new one.
    AEffEditor* previous = m_pPlugin->getEditor();
    EditorResources resources;
    // All three ids name the same absent resource, so no choice among them can find a description.
    resources.firstId = resources.mainId = resources.lastId = 2002;
    auto* editor = new UnduloEditor(m_pPlugin, m_pStore, &resources);
    delete previous;
    m_pPlugin->setPluginEditor(editor);
    m_pEditor = editor;
    EXPECT_EQ(editor->initDescription(), 0);
    // Counts everything since SetUp cleared the Recorder, the construction of the editor as well
    // as the call above.
    EXPECT_EQ(Recorder::get().countMessages("Undulo11", "Error 21"), 2);
    EXPECT_FALSE(editor->hasDescription());
    // open() refuses without a description and leaves no frame behind, so TearDown has nothing to
    // close.
    EXPECT_FALSE(editor->open(&m_parentWindow));
    EXPECT_EQ(editor->getFrame(), nullptr);
    // Through the host's dispatcher as well.
    EXPECT_EQ(m_pPlugin->dispatcher(effEditOpen, 0, 0, &m_parentWindow, 0.f), 0);
}

TEST_F(FactoryTest, NativeButtonsToggleOnTheirOwnClicksOnly)
{
    build(R"(<WinCheckBox name="check" size="10,10,80,16" ButtonText="On"/>
             <WinButton name="push" size="10,40,80,20" parameter="level" ButtonText="Push"/>)");
    auto* check = control<CVstWButton>("check");
    ASSERT_NE(check, nullptr);
    ASSERT_NE(check->getButton(), nullptr);
    // The caption must arrive at the native button itself, not just in the control that wraps it.
    EXPECT_EQ(check->getButton()->getCaption(), "On");
    EXPECT_EQ(check->getButton()->getFontName(), "Tahoma");
    const float start = check->getValue();
    // The point lies in the check box, rows 10 to 26, and clear of the push button, which starts
    // at row 40. The native check mark has to follow the control's value.
    click(CPoint(20, 18));
    EXPECT_NE(check->getValue(), start);
    EXPECT_EQ(check->getButton()->getCheck(), check->getValue() != 0.f);
    click(CPoint(20, 18));
    EXPECT_FLOAT_EQ(check->getValue(), start);

    // Another notification under its id is taken without change; another id is passed on.
    const int32_t tag = check->getTag();
    EXPECT_EQ(m_pFrame->postNativeCommand(tag, 5), kNativeMessageTaken);
    EXPECT_FLOAT_EQ(check->getValue(), start);
    // No control has the tag 99, so the command is reported as passed on and may be handled
    // elsewhere.
    EXPECT_EQ(m_pFrame->postNativeCommand(99, 0), kNativeMessagePassed);
    EXPECT_FLOAT_EQ(check->getValue(), start);

    // A disabled button sends nothing.
    check->setButtonEnabled(false);
    EXPECT_FALSE(check->getButton()->isEnabled());
    click(CPoint(20, 18));
    EXPECT_FLOAT_EQ(check->getValue(), start);
    // Enabled again, the next click changes the value, which shows that the click in between was
    // dropped and not stored up.
    check->setButtonEnabled(true);
    click(CPoint(20, 18));
    EXPECT_NE(check->getValue(), start);

    // Hiding the control hides its native button.
    m_pEditor->hideControl(tag);
    EXPECT_FALSE(check->getButton()->isVisible());
    m_pEditor->showControl(tag);
    EXPECT_TRUE(check->getButton()->isVisible());
}

TEST_F(FactoryTest, EachButtonTypeShowsItsValueItsOwnWay)
{
    build(R"(<WinButton name="push" size="0,0,60,16"/>
             <WinCheckBox name="check" size="0,20,60,16"/>
             <WinRadioButton name="radio" size="0,40,60,16"/>
             <WinKickButton name="kick" size="0,60,60,16"/>)");
    const struct
    {
        const char* name;
        // State and check are two separate native properties. The push button shows its value as
        // pressed, the check box and the radio button as a check mark, and the kick button in
        // neither way.
        bool showsState;
        bool showsCheck;
        int32_t fontHeight;
    } cases[] = {{"push", true, false, 12},
                 {"check", false, true, 12},
                 {"radio", false, true, 13},
                 {"kick", false, false, 12}};
    for (const auto& c : cases)
    {
        auto* button = control<CVstWButton>(c.name);
        ASSERT_NE(button, nullptr) << c.name;
        platform::INativeButton* native = button->getButton();
        EXPECT_EQ(native->getFontHeight(), c.fontHeight) << c.name;
        // Every type toggles: a checked radio button is unchecked by its next click.
        for (const float expected : {1.f, 0.f})
        {
            // The notification 0 is the click. It is sent directly to the frame, so the test does
            // not depend on where the buttons lie.
            EXPECT_EQ(m_pFrame->postNativeCommand(button->getTag(), 0), kNativeMessageTaken);
            EXPECT_FLOAT_EQ(button->getValue(), expected) << c.name;
            // The kick button's value toggles like the others', but both of its native properties
            // must stay false even at 1.
            EXPECT_EQ(native->getState(), c.showsState && expected != 0.f) << c.name;
            EXPECT_EQ(native->getCheck(), c.showsCheck && expected != 0.f) << c.name;
        }
        // A value that is no number shows the button released.
        button->setValue(std::nanf(""));
        // NaN compares unequal to 0, so a plain test for "not zero" would show the button pressed
        // or checked.
        EXPECT_FALSE(native->getState()) << c.name;
        EXPECT_FALSE(native->getCheck()) << c.name;
    }
}

TEST_F(FactoryTest, ProductNamesMatchInAnyCaseAndWithoutResetNothingResets)
{
    // Here the product's own editor is installed, since the framework's editor does not have its
    // names and units.
    install(new UnduloEditor(m_pPlugin, m_pStore, nullptr),
            R"(<display name="editdelay" size="0,0,60,20" parameter="level"/>
               <display name="EDITLFODEPTH" size="0,30,60,20" parameter="level"/>
               <WinKickButton name="Go" size="0,60,60,20" parameter="choice" ButtonText="Go"/>)");
    char text[CEditorBasis::kFormatSize];
    // The unit depends on the name of the description at this index and not on its parameter, as
    // both displays are bound to the level.
    m_pEditor->formatValue(12.5f, text, indexNamed("editdelay"));
    EXPECT_STREQ(text, "12.5 ms");
    m_pEditor->formatValue(50.f, text, indexNamed("EDITLFODEPTH"));
    EXPECT_STREQ(text, "50.0 %");

    // Moves the level off its default of 0.25, so a reset triggered by the button would be
    // visible. The Recorder is cleared next because this call is not part of the click.
    m_pPlugin->setParameter(0, 0.9f);
    Recorder::get().clear();
    EXPECT_EQ(m_pFrame->postNativeCommand(indexNamed("Go"), 0), kNativeMessageTaken);
    // The button is bound to the choice, so the level must keep its value.
    EXPECT_FLOAT_EQ(m_pStore->getNormalized(0), 0.9f);
    const auto automation = Recorder::get().eventsOf(audioMasterAutomate);
    // Without this the loop below would pass on an empty list and prove nothing about the indexes.
    ASSERT_FALSE(automation.empty());
    for (const HostCall& event : automation)
        EXPECT_EQ(event.index, 1);
}

TEST_F(FactoryTest, ToolTipsAreReadAsAnsiTextUnlessTheDescriptionDeclaresUtf8)
{
    // "20 °C" in UTF-8; read as Windows-1252 its two bytes of the degree sign are two signs.
    const struct
    {
        const char* encoding;
        // The bytes C2 B0 are the degree sign in UTF-8. Taken for Windows-1252 they are two
        // characters, which become C3 82 and C2 B0 in UTF-8. The literal is split before the C
        // because the hexadecimal escape would otherwise take that letter in as a further digit.
        const char* expected;
    } cases[] = {{"", "20 \xC3\x82\xC2\xB0"
                      "C"},
                 {R"(<encoding format="UTF8"/>)", "20 \xC2\xB0"
                                                  "C"}};
    for (const auto& c : cases)
    {
        // The second round replaces the open window of the first. The temporary string behind the
        // head lives until the whole call ends, and install() copies it into its own text.
        build(R"(<knob name="k" size="0,0,40,40" ToolTip="20 °C"/>
                 <WinButton name="b" size="0,50,60,16" ToolTip="20 °C"/>
                 <knob name="none" size="50,0,40,40"/>)",
              3, true, (std::string(c.encoding) + kHead).c_str());
        int32_t size = 0;
        const auto* text = static_cast<const char*>(
            controlNamed("k")->getAttributePointer(kCViewTooltipAttribute, &size));
        ASSERT_NE(text, nullptr) << c.encoding;
        EXPECT_STREQ(text, c.expected) << c.encoding;
        // The size includes the terminating zero and counts bytes, not characters.
        EXPECT_EQ(size, static_cast<int32_t>(std::strlen(c.expected) + 1));
        EXPECT_EQ(control<CVstWButton>("b")->getButton()->getTooltip(), c.expected);
        // Without a tip there is no attribute at all, rather than an empty text.
        EXPECT_EQ(controlNamed("none")->getAttributePointer(kCViewTooltipAttribute), nullptr);
    }
}

TEST_F(FactoryTest, CreatorsPlaceButtonsKnobsAndSlidersByTheirBitmaps)
{
    const int32_t viewsBefore = CView::getLiveCount();
    // Opens a window without described controls, because the creators below add theirs to an
    // existing frame.
    TestEditor* editor = build("");
    // Bitmaps: 1001 the 189 × 250 background (the default), 1002 the 49 × 4459 strip,
    // 1003 the 42 × 12 handle.
    COnOffButton* onOff = nullptr;
    // The tags from 7 to 14 are chosen by the caller and are not indexes into the descriptions.
    editor->createOnOffButton(&onOff, CPoint(5, 6), 7, 1003);
    CKickButton* kick = nullptr;
    editor->createKickButton(&kick, 10, 20, 8, 1003);
    CKnob* framed = nullptr;
    // The corners are given in the wrong order on purpose, right before left and bottom before
    // top. No background is named, so the default one is used.
    editor->createKnob(&framed, CRect(70, 80, 30, 40), 9, 1003);
    CKnob* onDefault = nullptr;
    editor->createKnob(&onDefault, 30, 40, 40, 40, 10, 1003, -1);
    CKnob* onHandle = nullptr;
    // The handle is -1, for none, and the background is named, the reverse of the call before.
    editor->createKnob(&onHandle, 30, 40, 40, 40, 11, -1, 1003);
    CAnimKnob* strip = nullptr;
    editor->createAnimKnob(&strip, CRect(0, 0, 49, 49), 12, editor->getBitmaps().get(1002),
                           CPoint(), true);
    CVerticalSlider* vertical = nullptr;
    editor->createVerticalSlider(&vertical, 100, 10, 13, 1003, -1, true);
    CHorizontalSlider* horizontal = nullptr;
    // The last argument is false, so this slider stays off the frame and belongs to the test until
    // it is released below.
    editor->createHorizontalSlider(&horizontal, 0, 5, 14, 1003, -1, false);

    // The bitmap holds two images above each other, so the button is half as high: 6 + 12 / 2 =
    // 12, and as wide as the bitmap: 5 + 42 = 47.
    EXPECT_EQ(onOff->getFrameRect(), CRect(5, 6, 47, 12));
    EXPECT_EQ(onOff->getTag(), 7);
    EXPECT_EQ(kick->getFrameRect(), CRect(10, 20, 52, 26));
    EXPECT_EQ(kick->getHeightOfOneImage(), 6);
    // Rectangles are put in order; a knob on the default background shows the part under it.
    EXPECT_EQ(framed->getFrameRect(), CRect(30, 40, 70, 80));
    EXPECT_EQ(framed->getBackground(), editor->getBitmaps().get(1001));
    // The offset equals the knob's own corner, so the piece of background drawn is the one it
    // covers and the knob blends into the window.
    EXPECT_EQ(framed->getBackOffset(), CPoint(30, 40));
    EXPECT_EQ(onDefault->getBackOffset(), CPoint(30, 40));
    // A background no larger than the knob is drawn from its corner.
    EXPECT_EQ(onHandle->getBackground(), editor->getBitmaps().get(1003));
    EXPECT_EQ(onHandle->getBackOffset(), CPoint(0, 0));
    EXPECT_EQ(strip->getNumSubPixmaps(), 91);
    EXPECT_TRUE(strip->getTransparency());
    // The width comes from the handle, 100 + 42 = 142, and the length from the default background,
    // 10 + 250 = 260. The handle can travel the length less its own height.
    EXPECT_EQ(vertical->getFrameRect(), CRect(100, 10, 142, 260));
    EXPECT_EQ(vertical->getRangeHandle(), 250 - 12);
    EXPECT_FALSE(vertical->getFreeClick());
    EXPECT_TRUE(vertical->getDrawTransparentHandle());
    // The other way round for the horizontal slider: 189 long as the background, and 5 + 12 = 17
    // at the bottom from the handle's height.
    EXPECT_EQ(horizontal->getFrameRect(), CRect(0, 5, 189, 17));
    EXPECT_EQ(horizontal->getRangeHandle(), 189 - 42);
    for (CView* attached :
         std::initializer_list<CView*>{onOff, kick, framed, onDefault, onHandle, strip, vertical})
        EXPECT_EQ(attached->getParentView(), m_pFrame);
    // Not added to the frame: the caller keeps it.
    EXPECT_EQ(horizontal->getParentView(), nullptr);
    // The frame will not release this slider, so without this call the view count at the end would
    // be too high.
    horizontal->forget();

    // The creators must name the editor as listener, or changes made with these controls would not
    // reach it.
    for (CControl* control : std::initializer_list<CControl*>{onOff, kick, framed, strip, vertical})
        EXPECT_EQ(control->getListener(), editor);
    close();
    EXPECT_EQ(CView::getLiveCount(), viewsBefore);
}

TEST_F(FactoryTest, CreatorsMakeDisplaysTextEditsAndTheAboutBox)
{
    const int32_t viewsBefore = CView::getLiveCount();
    TestEditor* editor = build("");
    CParamDisplay* converted = nullptr;
    // The first display gets its own conversion instead of a tag, and its rectangle has swapped
    // corners that must be put in order.
    editor->createDisplay(&converted, CRect(60, 30, 0, 10),
                          [](float value, char* text)
                          { std::snprintf(text, 16, "<%.0f>", static_cast<double>(value)); });
    CParamDisplay* tagged = nullptr;
    // The last argument decides whether the display joins the frame; the next one does not and is
    // released by the test.
    editor->createDisplay(&tagged, CRect(0, 40, 60, 60), 21, true);
    CParamDisplay* loose = nullptr;
    editor->createDisplay(&loose, CRect(0, 70, 60, 90), 22, false);
    CTextEdit* edit = nullptr;
    editor->createTextEdit(&edit, CRect(0, 100, 60, 116), 23);
    // The display area is empty, so the box takes the size of its bitmap, 42 × 12, for it. The
    // rectangle of 20 by 20 is only where the box sits.
    editor->createAboutBox(CRect(0, 0, 20, 20), 1003, CRect(), CRect(), CColor(), 0);

    EXPECT_EQ(converted->getFrameRect(), CRect(0, 10, 60, 30));
    EXPECT_EQ(converted->getBackground(), nullptr);
    EXPECT_EQ(converted->getFont(), CFontDesc::getStandardFont(kNormalFontVerySmall));
    EXPECT_EQ(tagged->getTag(), 21);
    EXPECT_EQ(tagged->getParentView(), m_pFrame);
    EXPECT_EQ(loose->getParentView(), nullptr);
    loose->forget();
    EXPECT_EQ(edit->getTag(), 23);
    EXPECT_EQ(edit->getParentView(), m_pFrame);
    auto* about = dynamic_cast<CAboutBox*>(editor->getAboutBox());
    ASSERT_NE(about, nullptr);
    // A box made in code has the tag 0, unlike one from a description, which has -1.
    EXPECT_EQ(about->getTag(), 0);
    EXPECT_EQ(about->getDisplayArea(), CRect(0, 0, 42, 12));
    EXPECT_EQ(about->getParentView(), m_pFrame);
    EXPECT_EQ(editor->m_nDecorations, 1);

    // Drawn, the tagged display asks the editor for its text (an empty text would draw nothing).
    m_pEditor->idle();
    const std::vector<CColor> before = pixelsOf(tagged->getFrameRect());
    tagged->setValue(7.f);
    m_pEditor->idle();
    EXPECT_NE(pixelsOf(tagged->getFrameRect()), before);

    // Typed text passes the editor's conversion.
    click(CPoint(10, 108));
    typeText("abc");
    typeKey(0, VKEY_RETURN);
    EXPECT_STREQ(edit->getText(), "abc");
    close();
    EXPECT_EQ(CView::getLiveCount(), viewsBefore);
}

TEST_F(FactoryTest, TextEditsPassTypedTextThroughTheEditor)
{
    // Here the edit comes from a description, while the creator's edit above was made in code;
    // both have to take the typed text unchanged.
    build(R"(<textEdit name="t" size="10,10,80,16"/>)");
    auto* edit = control<CTextEdit>("t");
    ASSERT_NE(edit, nullptr);
    click(CPoint(20, 15));
    typeText("Hello");
    typeKey(0, VKEY_RETURN);
    EXPECT_STREQ(edit->getText(), "Hello");
}

TEST_F(FactoryTest, ReadingIntoAnOpenWindowRebuildsItAndReleasesTheOldControls)
{
    const int32_t viewsBefore = CView::getLiveCount();
    TestEditor* editor = build(R"(<knob name="a" size="0,0,40,40" parameter="level"/>
                                  <knob name="b" size="50,0,40,40" parameter="level"/>)");
    // The hidden knob is outside the frame's tree when the window is rebuilt, so it has to be
    // released separately; the view count at the end would show it otherwise.
    editor->hideControl(1);
    const std::string text = std::string(kHead) +
                             R"(<knob name="c" size="0,0,40,40" parameter="level"/>
                                <knob name="d" size="50,0,40,40" parameter="choice"/>
                                <knob name="e" size="100,0,40,40" parameter="level"/>
                                </template>)";
    CMemoryStream stream(text.data(), text.size());
    // This reading replaces the controls at once, without closing the window.
    ASSERT_TRUE(editor->applyDescription(stream, CEditorBasis::kOpenReading));
    EXPECT_EQ(editor->getControlCount(), 3);
    // m_pFrame was taken when the window first opened, so the comparison also shows that the frame
    // itself outlived the rebuild.
    for (const char* name : {"c", "d", "e"})
        EXPECT_EQ(controlNamed(name)->getParentView(), m_pFrame) << name;
    m_pPlugin->setParameter(0, 0.4f);
    // The last of the new knobs shares the level with the first, so the link from parameters to
    // controls has been rebuilt to its end.
    EXPECT_FLOAT_EQ(controlNamed("e")->getValue(), 0.4f);
    close();
    EXPECT_EQ(CView::getLiveCount(), viewsBefore);
    EXPECT_EQ(CBitmap::getLiveCount(), 0);
}

TEST_F(FactoryTest, AControlThatIsNotMadeAgainLeavesItsSlotEmpty)
{
    const int32_t viewsBefore = CView::getLiveCount();
    TestEditor* editor = build(R"(<knob name="first" size="0,0,40,40" parameter="level"/>
                                  <knob name="second" size="50,0,40,40" parameter="level"/>)");
    ASSERT_NE(controlNamed("first"), nullptr);
    // The open window is built again from the same descriptions; this time the first is
    // declined.
    editor->m_nDeclined = 0;
    const std::string text = std::string(kHead) + "</template>";
    CMemoryStream stream(text.data(), text.size());
    // The text has no controls, but this kind of reading keeps the descriptions already there and
    // builds from them again.
    ASSERT_TRUE(editor->applyDescription(stream, CEditorBasis::kApplyBitmaps));
    EXPECT_EQ(controlNamed("first"), nullptr);
    EXPECT_EQ(editor->getControlCount(), 1);
    m_pPlugin->setParameter(0, 0.6f);
    // The second knob keeps index 1 and still follows the level, although the slot before it is
    // empty.
    EXPECT_FLOAT_EQ(controlNamed("second")->getValue(), 0.6f);
    close();
    // Closed, the window's controls are gone from the table as well.
    EXPECT_EQ(controlNamed("second"), nullptr);
    EXPECT_EQ(CView::getLiveCount(), viewsBefore);
}

TEST_F(FactoryTest, TrackOffsetSelectsWhichCopyOfARepeatedParameterTheControlsShow)
{
    const char* head = R"(
<parameters>
  <parameter name="gain" min="0" max="1" step="0" default="0" style="automatable" nTracks="3"/>
</parameters>
<resources><png name="background" id="1001"/></resources>
<template name="main" background="background">
)";
    // With nTracks="3" the gain takes up three parameters, 0, 1 and 2, and all three are within
    // the host's count.
    TestEditor* editor =
        build(R"(<knob name="k" size="20,20,40,40" parameter="gain"/>)", 3, true, head);
    CControl* knob = controlNamed("k");
    m_pPlugin->setParameter(0, 0.1f);
    m_pPlugin->setParameter(2, 0.7f);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.1f);
    // The offset is added to the parameter that the knob names: 0 + 2 = 2. The knob shows the new
    // copy immediately, without waiting for idle().
    editor->setTrackOffset(2);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.7f);
    // Now the knob follows and changes the third copy only.
    m_pPlugin->setParameter(0, 0.3f);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.7f);
    press(CPoint(40, 40));
    move(CPoint(60, 40));
    release(CPoint(60, 40));
    // The drag of 20 pixels adds 0.1 to 0.7. The small tolerance allows for rounding in the float
    // sums.
    EXPECT_NEAR(m_pStore->getNormalized(2), 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(m_pStore->getNormalized(0), 0.3f);
    // The host must hear of the copy that was changed, so the edit begins under 2 and not under
    // the described parameter 0.
    EXPECT_EQ(Recorder::get().eventsOf(audioMasterBeginEdit).front().index, 2);
}
