#pragma once

#include "toolkit/CTextEdit.h"

#include <cstdint>

// A text field that shows and takes a parameter's value as a number in the parameter's unit.
// The control's value is the plain value, always within minimum..maximum (the parameter's plain
// range); setValue and getValue speak the normalised value (0 to 1).
class CNumberEdit : public CTextEdit
{
public:
    using ValueToText = void (*)(float value, char* text);
    using ValueToText2 = void (*)(float value, char* text, void* userData);

    // setValue writes its text into a buffer of this size: 15 characters and the NUL.
    static constexpr int32_t kValueTextSize = 16;

    CNumberEdit(const CRect& size, CControlListener* listener, int32_t tag, const char* text,
                CBitmap* background, int32_t style);
    ~CNumberEdit() override;

    void draw(CDrawContext* context) override;
    // x normalised: shows the formatted plain value.
    void setValue(float x) override;
    // Reads the typed number (',' counts as '.'), limits it to the range and answers it
    // normalised.
    float getValue() const override;
    void setStringConvert(StringConvert convert) override;
    void setStringConvert(StringConvert2 convert, void* userData) override;
    using CControl::bounceValue;
    // Limits a value to minimum..maximum (NaN gives the minimum).
    virtual void bounceValue(float& value) const;

    // The plain value.
    float getPlainValue() const { return m_fValue; }

    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;

protected:
    // Writes value with the installed formatter; false when there is none.
    bool formatValue(float value, char* text) const;
    // The normalised value of the current text; also stores the plain value.
    float readText();

    ValueToText m_pValueToText = nullptr;
    ValueToText2 m_pValueToText2 = nullptr;
    void* m_pUserData = nullptr;
};
