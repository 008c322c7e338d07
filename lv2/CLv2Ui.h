// The LV2 UI: the product editor in the host's window, over a plug-in object of its own that
// processes no audio. The host's port values reach that object as a VST host's setParameter
// calls; the user's edits leave through the host's write function. Everything runs on the
// host's UI thread; the DSP instance is never touched.
#pragma once

#include "lv2/CHostedEffect.h"
#include "plugin/UnduloParameters.h"

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <memory>

class CLv2Ui : public CHostedEffect::IListener
{
public:
    // Null without a parent window or when the editor cannot open.
    static CLv2Ui* create(LV2UI_Write_Function write, LV2UI_Controller controller,
                          LV2UI_Widget* widget, const LV2_Feature* const* features);
    ~CLv2Ui() override;

    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    // Handles the editor's events and redraws. Always 0: the window stays until the host cleans
    // the UI up (a lost display only ends the editor's drawing, as in a VST host).
    int idle();

    void onAutomate(int32_t index, float normalized) override;
    void onEdit(int32_t index, bool begins) override;

private:
    CLv2Ui() = default;

    std::unique_ptr<CHostedEffect> m_pEffect;
    LV2UI_Write_Function m_write = nullptr;
    LV2UI_Controller m_controller = nullptr;
    const LV2UI_Touch* m_pTouch = nullptr;
    // The plain value each control port has, as the host told it or the UI wrote it.
    float m_portValues[kNumUnduloHostParams] = {};
    bool m_bOpen = false;
};
