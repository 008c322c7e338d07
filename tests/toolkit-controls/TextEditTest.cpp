/*
 * Checks an editing session of a text field from the click that opens it to the Enter, Escape or
 * loss of focus that ends it. Keys go in through the frame and change a separate edit text; the
 * stored text changes only when the edit is confirmed. The tests therefore compare getEditText
 * with getText, along with the caret, the selection and what the listener and editor were told. A
 * click has to come before type or key, since the field takes keys only while it is being edited.
 */
#include "ControlsFixture.h"

#include "toolkit/CTextEdit.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr CRect kFieldRect(10, 10, 110, 30);

class TextEditTest : public ControlsTest
{
protected:
    // White on black lets the caret test compare exact colours, and tag 5 is the one that the
    // listener and gesture checks expect.
    CTextEdit* makeField(const char* text)
    {
        CTextEdit* field = add(new CTextEdit(kFieldRect, &listener, 5, text));
        field->setFont(kNormalFontVerySmall);
        field->setFontColor(kWhiteCColor);
        field->setBackColor(kBlackCColor);
        return field;
    }
    void type(const char* text)
    {
        // Sends one key per byte, so it suits ASCII only; the test with multi-byte characters
        // passes code points to keyDown itself. The cast keeps a char above 127 from turning
        // negative.
        for (const char* c = text; *c; ++c)
            frame()->keyDown(static_cast<unsigned char>(*c));
    }
    // A character of 0 marks a key that has only a virtual code.
    void key(std::uint8_t virt) { frame()->keyDown(0, virt); }
};

TEST_F(TextEditTest, ClickTypeAndEnterStoresTheTextAndReportsOnce)
{
    CTextEdit* field = makeField("ab");
    click(50, 20);
    ASSERT_TRUE(field->isTextEditing());
    EXPECT_EQ(frame()->getFocusView(), field);

    key(VKEY_END);    // ab| (the selection of all ends)
    type("c");        // abc|
    key(VKEY_LEFT);   // ab|c
    key(VKEY_LEFT);   // a|bc
    key(VKEY_BACK);   // |bc
    key(VKEY_DELETE); // |c
    key(VKEY_END);    // c|
    type("x");        // cx|
    key(VKEY_HOME);   // |cx
    type("y");        // y|cx
    key(VKEY_RIGHT);  // yc|x
    type(" ");        // yc |x
    EXPECT_STREQ(field->getEditText(), "yc x");
    EXPECT_STREQ(field->getText(), "ab"); // nothing stored before Enter
    EXPECT_TRUE(listener.values.empty());

    // All the keystrokes above lead to one report and one gesture, made at this point.
    key(VKEY_RETURN);
    EXPECT_STREQ(field->getText(), "yc x");
    EXPECT_FALSE(field->isTextEditing());
    // Enter also gives up the focus, which is why the 'q' below finds no taker.
    EXPECT_EQ(frame()->getFocusView(), nullptr);
    EXPECT_EQ(listener.tags, std::vector<std::int32_t>{5});
    EXPECT_EQ(editor.gestures, (std::vector<std::string>{"begin 5", "end 5"}));

    // Confirming the same text again reports nothing; keys after editing are not taken.
    click(50, 20);
    // Confirms with the other key code, VKEY_ENTER, where VKEY_RETURN was used above; both have to
    // end the editing.
    key(VKEY_ENTER);
    EXPECT_EQ(listener.values.size(), 1u);
    EXPECT_EQ(frame()->keyDown('q'), kKeyNotHandled);
}

TEST_F(TextEditTest, EditingStartsWithAllSelectedSoTypingReplacesIt)
{
    CTextEdit* field = makeField("11.9 ms");
    struct Case
    {
        std::uint8_t virt; // the first key after the click (0: type "5")
        const char* text;
        std::int32_t caret;
    };
    // Left and Right with a selection go to its start or end, here 0 and 7, instead of moving one
    // character from the caret, which for Left would give 6.
    for (const Case& c : {Case{0, "5", 1}, Case{VKEY_BACK, "", 0}, Case{VKEY_DELETE, "", 0},
                          Case{VKEY_LEFT, "11.9 ms", 0}, Case{VKEY_RIGHT, "11.9 ms", 7},
                          Case{VKEY_HOME, "11.9 ms", 0}})
    {
        click(50, 20);
        // The click selects all seven characters, with the anchor at the start and the caret at
        // the end.
        EXPECT_EQ(field->getSelectionAnchor(), 0);
        EXPECT_EQ(field->getCaretPosition(), 7);
        if (c.virt)
            key(c.virt);
        else
            type("5");
        // The key code is printed as a number, since a std::uint8_t would be streamed as a
        // character.
        EXPECT_STREQ(field->getEditText(), c.text) << int(c.virt);
        EXPECT_EQ(field->getCaretPosition(), c.caret) << int(c.virt);
        // An anchor equal to the caret means that nothing is selected any more.
        EXPECT_EQ(field->getSelectionAnchor(), c.caret) << int(c.virt);
        // Escape throws the edit away, so the next case starts from "11.9 ms" again.
        key(VKEY_ESCAPE);
    }
    // The selection shows as a veil over the text; the caret sits at the end either way.
    auto fieldPixels = [this]
    {
        // Redraws first, so the copy shows the field as the last key left it.
        frame()->redraw();
        std::vector<CColor> pixels;
        for (CCoord y = kFieldRect.top; y < kFieldRect.bottom; ++y)
            for (CCoord x = kFieldRect.left; x < kFieldRect.right; ++x)
                pixels.push_back(pixel(x, y));
        return pixels;
    };
    click(50, 20);
    const std::vector<CColor> selected = fieldPixels();
    key(VKEY_END);
    EXPECT_NE(fieldPixels(), selected);
}

TEST_F(TextEditTest, EscapeCancelsAndClickingElsewhereConfirms)
{
    CTextEdit* field = makeField("keep");
    click(50, 20);
    type("zz");
    key(VKEY_ESCAPE);
    EXPECT_STREQ(field->getText(), "keep");
    EXPECT_FALSE(field->isTextEditing());
    EXPECT_TRUE(listener.values.empty());

    click(50, 20);
    // Ends the selection first; otherwise Back would delete the whole text instead of the last
    // letter.
    key(VKEY_END);
    key(VKEY_BACK);
    click(200, 200); // outside: the field loses the focus and keeps what was typed
    EXPECT_STREQ(field->getText(), "kee");
    EXPECT_EQ(listener.values.size(), 1u);
}

TEST_F(TextEditTest, TextCallbackAndStringToValueShapeTheConfirmedText)
{
    CTextEdit* field = makeField("");
    field->setTextEditConvert(
        [](char* input, char* text, void* userData)
        {
            EXPECT_NE(userData, nullptr);
            std::size_t i = 0;
            // toupper is undefined for negative values other than EOF, which a plain char can
            // hold, hence the cast to unsigned char.
            for (; input[i]; ++i)
                text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(input[i])));
            text[i] = 0;
        },
        field);
    field->setStringToValueConvert(
        [](const char* text, float& value, void*)
        {
            char* end = nullptr;
            const float parsed = std::strtof(text, &end);
            // strtof leaves end at the start only when the text does not begin with a number.
            // Trailing characters are accepted, so "0.25E0X" still gives 0.25.
            if (end == text)
                return false;
            value = parsed;
            return true;
        },
        nullptr);

    click(50, 20);
    type("0.25e0");
    key(VKEY_RETURN);
    // The stored text is what the edit callback wrote, with its capital E, not what was typed.
    EXPECT_STREQ(field->getText(), "0.25E0");
    EXPECT_FLOAT_EQ(field->getValue(), 0.25f);
    EXPECT_EQ(listener.values, std::vector<float>{0.25f});

    click(50, 20);
    key(VKEY_END);
    type("x"); // no number: the value stays, the text still changes
    key(VKEY_RETURN);
    EXPECT_STREQ(field->getText(), "0.25E0X");
    EXPECT_FLOAT_EQ(field->getValue(), 0.25f);
}

TEST_F(TextEditTest, MultiByteCharactersAndTheLengthLimit)
{
    CTextEdit* field = makeField("");
    click(50, 20);
    frame()->keyDown(0xE9);   // é
    frame()->keyDown(0x20AC); // €
    // The text is kept as UTF-8: two bytes for the first character and three for the second.
    EXPECT_STREQ(field->getEditText(), "\xC3\xA9\xE2\x82\xAC");
    // The caret has to pass all three bytes of the euro sign in one step, or Back would cut into
    // that character.
    key(VKEY_LEFT);
    key(VKEY_BACK); // removes é, both of its bytes
    EXPECT_STREQ(field->getEditText(), "\xE2\x82\xAC");
    EXPECT_EQ(field->getCaretPosition(), 0);
    key(VKEY_ESCAPE);

    const std::string longText(400, 'a');
    field->setText(longText.c_str());
    // The 400 characters are cut to what fits, with one byte of the buffer left for the
    // terminator.
    EXPECT_EQ(std::strlen(field->getText()), std::size_t(CTextEdit::kTextSize - 1));
    click(50, 20);
    // Without this the typed letter would replace the selected text, and the limit would not be
    // tested.
    key(VKEY_END);
    type("b");
    // With the field full, the typed letter is dropped and the length stays the same.
    EXPECT_EQ(std::strlen(field->getEditText()), std::size_t(CTextEdit::kTextSize - 1));
}

TEST_F(TextEditTest, CaretIsDrawnOnlyWhileEditing)
{
    CTextEdit* field = makeField("");
    // With no text to shift it, the caret stands at (10 + 110) / 2 = 60.
    const CCoord caretX = (kFieldRect.left + kFieldRect.right) / 2; // empty, centred text
    EXPECT_EQ(pixelAfterRedraw(caretX, 20), kBlackCColor);
    click(50, 20);
    EXPECT_EQ(pixelAfterRedraw(caretX, 20), kWhiteCColor);
    key(VKEY_ESCAPE);
    EXPECT_EQ(pixelAfterRedraw(caretX, 20), kBlackCColor);
    EXPECT_FALSE(field->isTextEditing());
}
} // namespace
