// The number field on its own: formatting, parsing and limiting.
#include "editor/controls/CNumberEdit.h"
#include "toolkit/CCanvas.h"
#include "toolkit/CDrawContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace
{

// The callback is given no buffer size, so it sets its own limit of 16 bytes, end mark included.
void formatMilliseconds(float value, char* text)
{
    std::snprintf(text, 16, "%.1f ms", static_cast<double>(value));
}

// Writes 27 characters for 12.5, more than the field keeps. The buffer handed in must have room
// for them, as the cut comes after this call.
void formatLong(float value, char* text)
{
    std::snprintf(text, 256, "%.1f is far too long a text", static_cast<double>(value));
}

// Each test starts with a field of range 0 to 25 and no formatter, and sets one itself where it
// needs it.
class NumberEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pEdit = new CNumberEdit(CRect(0, 0, 48, 13), nullptr, 0, nullptr, nullptr, 0);
        m_pEdit->setMin(0.f);
        m_pEdit->setMax(25.f);
    }
    void TearDown() override { m_pEdit->forget(); }

    CNumberEdit* m_pEdit = nullptr;
};

TEST_F(NumberEdit, ShowsTheFormattedPlainValue)
{
    m_pEdit->setStringConvert(formatMilliseconds);
    m_pEdit->setValue(0.5f);
    EXPECT_STREQ(m_pEdit->getText(), "12.5 ms");
    EXPECT_FLOAT_EQ(m_pEdit->getPlainValue(), 12.5f);
    // Normalised values beyond the range are limited.
    m_pEdit->setValue(2.f);
    EXPECT_STREQ(m_pEdit->getText(), "25.0 ms");
}

// The limit applies to the value and not to the text: without a formatter "30" stays as typed
// while the value becomes 1. A comma is turned into a point in the text too, reading stops at the
// first character that is no part of a number, and text without a number counts as 0.
TEST_F(NumberEdit, TypedTextIsReadLimitedAndNormalised)
{
    const struct
    {
        const char* typed;
        float normalized;
        const char* textAfter;
    } cases[] = {{"30", 1.f, "30"},
                 {"7,5", 0.3f, "7.5"},
                 {"-4", 0.f, "-4"},
                 {"abc", 0.f, "abc"},
                 {"12.5 ms", 0.5f, "12.5 ms"}};
    for (const auto& c : cases)
    {
        m_pEdit->setText(c.typed);
        EXPECT_NEAR(m_pEdit->getValue(), c.normalized, 1e-6f) << c.typed;
        EXPECT_STREQ(m_pEdit->getText(), c.textAfter) << c.typed;
    }
}

TEST_F(NumberEdit, WithoutFormatterTheTextStaysEmpty)
{
    m_pEdit->setValue(0.5f);
    // The missing formatter affects the text alone; the plain value is still 0.5 * 25.
    EXPECT_STREQ(m_pEdit->getText(), "");
    EXPECT_FLOAT_EQ(m_pEdit->getPlainValue(), 12.5f);
}

// The pixels of a field drawn on its own.
std::vector<CColor> drawn(CNumberEdit* edit)
{
    // The canvas is exactly as large as the field, which works because these fields have their
    // corner at (0, 0).
    const CRect size = edit->getFrameRect();
    CCanvas canvas(size.width(), size.height());
    CDrawContext context(&canvas);
    edit->draw(&context);
    std::vector<CColor> pixels;
    for (int32_t y = 0; y < size.height(); ++y)
    {
        for (int32_t x = 0; x < size.width(); ++x)
            pixels.push_back(canvas.getPixel(x, y));
    }
    return pixels;
}

void formatTwoDecimals(float value, char* text)
{
    std::snprintf(text, 16, "%.2f", static_cast<double>(value));
}

// The field draws "12.50" although its text is empty. The comparison with "12.5 ms" shows that the
// drawings do differ by their text, so the equal pair is not just two blank fields.
TEST_F(NumberEdit, WithoutFormatterItDrawsTwoDecimals)
{
    m_pEdit->setValue(0.5f);
    auto* twoDecimals = new CNumberEdit(CRect(0, 0, 48, 13), nullptr, 0, nullptr, nullptr, 0);
    // The minimum is not set here, so both comparison fields rely on a default of 0 to arrive at
    // 12.5.
    twoDecimals->setMax(25.f);
    twoDecimals->setStringConvert(formatTwoDecimals);
    twoDecimals->setValue(0.5f);
    auto* oneDecimal = new CNumberEdit(CRect(0, 0, 48, 13), nullptr, 0, nullptr, nullptr, 0);
    oneDecimal->setMax(25.f);
    oneDecimal->setStringConvert(formatMilliseconds);
    oneDecimal->setValue(0.5f);

    const std::vector<CColor> plain = drawn(m_pEdit);
    EXPECT_EQ(plain, drawn(twoDecimals));
    EXPECT_NE(plain, drawn(oneDecimal));
    twoDecimals->forget();
    oneDecimal->forget();
}

TEST_F(NumberEdit, LongFormattedTextsAreCutToFifteenCharacters)
{
    m_pEdit->setStringConvert(formatLong);
    m_pEdit->setValue(0.5f);
    EXPECT_STREQ(m_pEdit->getText(), "12.5 is far too");
}

// With equal ends, normalising would divide by zero: (3 - 3) / 0. The value must come out as 0
// instead, and the plain value as the minimum. The text "nan" is tried because the C library's
// number parsing accepts it as a number.
TEST_F(NumberEdit, AnEmptyRangeReportsZero)
{
    m_pEdit->setMin(3.f);
    m_pEdit->setMax(3.f);
    m_pEdit->setText("3");
    EXPECT_FLOAT_EQ(m_pEdit->getValue(), 0.f);
    m_pEdit->setText("nan");
    EXPECT_FLOAT_EQ(m_pEdit->getValue(), 0.f);
    EXPECT_FLOAT_EQ(m_pEdit->getPlainValue(), 3.f);
}

} // namespace
