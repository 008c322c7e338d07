#pragma once

#include "platform/NativeButton.h"
#include "toolkit/CControl.h"

#include <cstdint>
#include <memory>
#include <string>

class CFrame;

// A native push button, check box, radio button or kick button placed in the editor window.
// The native button draws itself; this control holds its value (0 or 1), shows it as the
// button's pushed state or check mark and reports the button's clicks to its listener.
class CVstWButton : public CControl
{
public:
    enum Type : int32_t
    {
        kPushButton = 0,
        kCheckBox = 1,
        kRadioButton = 2,
        kKickButton = 3,
    };

    CVstWButton(const CRect& size, CControlListener* listener, CFrame* frame, int32_t tag,
                const char* caption, int32_t type, const char* toolTip);
    ~CVstWButton() override;

    // The native window draws itself.
    void draw(CDrawContext* context) override;
    // The view's dirty flag alone: the value is shown by the native window.
    bool isDirty() const override;
    bool removed(CView* parent) override;
    bool attached(CView* parent) override;
    // Clicks belong to the native button that lies over this control.
    bool hitTest(const CPoint& where, const CButtonState& buttons = -1) override;
    bool isTypeOf(const char* type) const override;
    CView* newCopy() const override;
    // Takes the command messages carrying this button's id; a click toggles the value.
    int32_t nativeMessage(CDrawContext* context, void* window, uint32_t message, uintptr_t wParam,
                          intptr_t lParam) override;
    void setValue(float value) override;

    void setButtonFont(const wchar_t* face, int32_t height, int32_t width);
    void setButtonEnabled(bool enabled);

    platform::INativeButton* getButton() const { return m_hButton.get(); }
    int32_t getType() const { return m_nType; }

protected:
    void showValue();

    bool m_bShowState = true;
    bool m_bShowCheck = false;
    std::unique_ptr<platform::INativeButton> m_hButton;
    // What a copy needs.
    CFrame* m_pCreationFrame;
    int32_t m_nType;
    std::string m_caption;
    std::string m_toolTip;
};
