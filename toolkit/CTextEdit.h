// A single-line text field edited in place. A click starts editing (the field takes the frame's
// keyboard focus) with the whole text selected, so that typing replaces it; typed characters
// arrive as the frame's key events; Backspace, Delete, Left, Right, Home and End edit and move
// the caret, which is drawn while editing (a selection is removed by Backspace or Delete and
// replaced by typing; a caret key ends it). Enter confirms:
// the typed text goes through the text callback (without one it is taken as it is) into the
// field's text, a string-to-value callback may set the value from it, and when the text changed
// the listener hears valueChanged. Losing the focus confirms as well; Escape cancels.
#pragma once

#include "toolkit/CParamDisplay.h"

#include <cstdint>

class CTextEdit : public CParamDisplay
{
public:
    // Text callbacks read `input` and write the field's text into `text` (kTextSize bytes).
    using EditConvert = void (*)(char* input, char* text);
    using EditConvert2 = void (*)(char* input, char* text, void* userData);
    // Sets `value` from the confirmed text; answers false to leave the value alone.
    using StringToValue = bool (*)(const char* text, float& value, void* userData);

    CTextEdit(const CRect& size, CControlListener* listener, std::int32_t tag,
              const char* text = nullptr, CBitmap* background = nullptr, std::int32_t style = 0);
    ~CTextEdit() override;

    // The field's text, cut to kTextSize − 1 bytes.
    virtual void setText(const char* text);
    // Copies the text into `text` (kTextSize bytes).
    virtual void getText(char* text) const;
    const char* getText() const { return m_szText; }

    virtual void setTextEditConvert(EditConvert convert);
    virtual void setTextEditConvert(EditConvert2 convert, void* userData);
    void setStringToValueConvert(StringToValue convert, void* userData);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    std::int32_t onKeyDown(CKeyCode& keyCode) override;
    void takeFocus() override;
    void looseFocus() override;

    // Editing in progress, the text being typed and the caret (a byte index into it).
    bool isTextEditing() const { return m_bTextEditing; }
    const char* getEditText() const { return m_szEditText; }
    std::int32_t getCaretPosition() const { return m_nCaret; }
    // The selection runs between this byte index and the caret; equal to the caret when none.
    std::int32_t getSelectionAnchor() const { return m_nAnchor; }
    // Starts editing (taking the focus), confirms or cancels it, as a click, Enter or Escape do.
    void beginTextEditing();
    void confirmTextEditing();
    void cancelTextEditing();

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;

protected:
    // Inserts one character (a Unicode code point, stored as UTF-8) at the caret.
    bool insertCharacter(std::int32_t character);
    // Stops editing and gives up the focus without touching the text.
    void endTextEditing();
    // The x coordinate of a byte index of the edit text drawn into the field.
    CCoord xOfIndex(CDrawContext* context, std::int32_t index) const;
    bool hasSelection() const { return m_nAnchor != m_nCaret; }
    // Removes the selected bytes; the caret stays where they began.
    void deleteSelection();
    // Copies value, range, appearance and the text callbacks into a copy made by newCopy.
    void copyStateTo(CTextEdit& copy) const;

    char m_szText[kTextSize] = {};
    char m_szEditText[kTextSize] = {};
    std::int32_t m_nCaret = 0;
    std::int32_t m_nAnchor = 0;
    bool m_bTextEditing = false;
    EditConvert m_pEditConvert = nullptr;
    EditConvert2 m_pEditConvert2 = nullptr;
    void* m_pEditUserData = nullptr;
    StringToValue m_pStringToValue = nullptr;
    void* m_pStringToValueUserData = nullptr;
};
