// newCopy of every copyable control: a control of the same class in the same state.
#include "ControlsFixture.h"

#include "editor/controls/CAnimLogKnob.h"
#include "editor/controls/CLogKnob.h"
#include "editor/controls/CNumberEdit.h"
#include "toolkit/CAnimKnob.h"
#include "toolkit/CHorizontalSlider.h"
#include "toolkit/CKickButton.h"
#include "toolkit/CKnob.h"
#include "toolkit/COnOffButton.h"
#include "toolkit/CParamDisplay.h"
#include "toolkit/CTextEdit.h"
#include "toolkit/CVerticalSlider.h"
#include "toolkit/CVuMeter.h"

#include <cstdio>
#include <memory>
#include <typeinfo>

namespace
{
void formatPlain(float value, char* text)
{
    // The size limit makes the caller's buffer at least kValueTextSize long; 0.75 comes out as
    // "0.75".
    std::snprintf(text, CNumberEdit::kValueTextSize, "%g", static_cast<double>(value));
}

// One row of the table: a name that labels failures and a factory, so that a single loop can put
// every class through the same checks.
struct CopyCase
{
    const char* typeName;
    // Hands the caller a new control together with its reference, which the loop gives up with
    // forget.
    std::function<CControl*(const CRect&, CControlListener*, CBitmap*)> make;
};

// Gives each control the same non-trivial state, copies it and compares the two. State that only
// some classes have is compared in the dynamic_cast blocks at the end of the loop, which the other
// classes skip.
TEST_F(ControlsTest, CopiesKeepClassGeometryValueRangeAndSettings)
{
    CBitmap* bitmap = solidBitmap(20, 40, kRedCColor);
    const CRect size(5, 6, 25, 26);
    // Tag 7 and the listener go to every row but CVuMeter, whose constructor call takes neither.
    // That is why the loop compares tag and listener with the original's and not with fixed
    // values.
    const CopyCase cases[] = {
        {"CKnob", [](auto& r, auto* l, auto* b) { return new CKnob(r, l, 7, b, b); }},
        {"CAnimKnob", [](auto& r, auto* l, auto* b) { return new CAnimKnob(r, l, 7, 2, 20, b); }},
        {"CHorizontalSlider", [](auto& r, auto* l, auto* b)
         { return new CHorizontalSlider(r, l, 7, 5, 20, b, b, CPoint(), kRight); }},
        {"CVerticalSlider", [](auto& r, auto* l, auto* b)
         { return new CVerticalSlider(r, l, 7, 6, 20, b, b, CPoint(), kBottom); }},
        {"CParamDisplay",
         [](auto& r, auto* l, auto* b)
         {
             // This constructor call carries no listener or tag, so both are set afterwards.
             auto* display = new CParamDisplay(r, b, kNoFrame);
             display->setListener(l);
             display->setTag(7);
             return display;
         }},
        {"CTextEdit", [](auto& r, auto* l, auto* b) { return new CTextEdit(r, l, 7, "text", b); }},
        {"COnOffButton", [](auto& r, auto* l, auto* b) { return new COnOffButton(r, l, 7, b); }},
        {"CKickButton", [](auto& r, auto* l, auto* b) { return new CKickButton(r, l, 7, b); }},
        {"CVuMeter", [](auto& r, auto*, auto* b) { return new CVuMeter(r, b, b, 10, kVertical); }},
        {"CLogKnob",
         [](auto& r, auto* l, auto* b) { return new CLogKnob(r, l, 7, b, b, CPoint(), 10.f); }},
        {"CAnimLogKnob", [](auto& r, auto* l, auto* b)
         { return new CAnimLogKnob(r, l, 7, 2, 20, b, CPoint(), 10.f); }},
        {"CNumberEdit",
         [](auto& r, auto* l, auto* b)
         {
             // Its value is normalised and its text is the formatted plain value.
             auto* edit = new CNumberEdit(r, l, 7, "", b, 0);
             // Installed before the loop sets the value, so the converter is in place when that
             // happens.
             edit->setStringConvert(formatPlain);
             return edit;
         }},
    };
    for (const CopyCase& c : cases)
    {
        SCOPED_TRACE(c.typeName);
        CControl* original = c.make(size, &listener, bitmap);
        // The range is set before the value and the default, so that 0.75 and 0.25 are set within
        // -1 to 3.
        original->setMin(-1.f);
        original->setMax(3.f);
        original->setValue(0.75f);
        original->setDefaultValue(0.25f);
        original->setWheelInc(0.25f);
        original->setTransparency(true);
        // Knobs start with the mouse enabled, so a copy that merely ran the constructor again
        // would fail this check.
        original->setMouseEnabled(false);

        auto* copy = dynamic_cast<CControl*>(original->newCopy());
        // ASSERT ends the test here because every later line dereferences the copy.
        ASSERT_NE(copy, nullptr);
        // The same class: CAnimLogKnob answers isTypeOf as the CLogKnob it derives from.
        EXPECT_EQ(typeid(*copy), typeid(*original));
        EXPECT_EQ(copy->getViewSize(), size);
        // Compares pointers: the copy has to share the original's bitmap, not hold a duplicate of
        // it.
        EXPECT_EQ(copy->getBackground(), original->getBackground());
        EXPECT_EQ(copy->getTag(), original->getTag());
        EXPECT_EQ(copy->getListener(), original->getListener());
        EXPECT_FLOAT_EQ(copy->getMin(), -1.f);
        EXPECT_FLOAT_EQ(copy->getMax(), 3.f);
        // The log knobs read their values back through their curve, a few ulps off.
        EXPECT_NEAR(original->getValue(), 0.75f, 1e-5f);
        // Measured against the original's own reading, so the curve's rounding does not count
        // against the copy.
        EXPECT_FLOAT_EQ(copy->getValue(), original->getValue());
        EXPECT_FLOAT_EQ(copy->getDefaultValue(), original->getDefaultValue());
        EXPECT_FLOAT_EQ(copy->getWheelInc(), 0.25f);
        EXPECT_TRUE(copy->getTransparency());
        EXPECT_FALSE(copy->getMouseEnabled());
        // The static_cast of the copy relies on the typeid comparison above.
        if (auto* slider = dynamic_cast<CSlider*>(original))
        {
            auto* copied = static_cast<CSlider*>(copy);
            EXPECT_EQ(copied->getStyle(), slider->getStyle());
            EXPECT_EQ(copied->getHandleRect(), slider->getHandleRect());
        }
        if (auto* edit = dynamic_cast<CTextEdit*>(original))
        {
            // Compares the characters, so the copy may keep its text in a buffer of its own.
            EXPECT_STREQ(static_cast<CTextEdit*>(copy)->getText(), edit->getText());
        }
        // Also entered by CAnimLogKnob, which derives from CLogKnob and so passes through this
        // block and the next.
        if (auto* knob = dynamic_cast<CLogKnob*>(original))
        {
            EXPECT_FLOAT_EQ(static_cast<CLogKnob*>(copy)->getBase(), knob->getBase());
            EXPECT_FLOAT_EQ(static_cast<CLogKnob*>(copy)->getPosition(), knob->getPosition());
        }
        if (auto* strip = dynamic_cast<CAnimLogKnob*>(original))
        {
            EXPECT_EQ(static_cast<CAnimLogKnob*>(copy)->getImageOffset(), strip->getImageOffset());
        }
        // These controls were never added to a frame, so the test itself releases both on each
        // pass. The bitmap is shared by all rows and is released only after the loop.
        copy->forget();
        original->forget();
    }
    bitmap->forget();
}
} // namespace
