// The LV2 plug-in instance: ports and state over one product effect, which it drives exactly as
// a VST 2.x host does (parameter changes through setParameter, activate as resume).
#pragma once

#include "lv2/CHostedEffect.h"
#include "lv2/Lv2Ports.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <memory>

class CLv2Plugin
{
public:
    // Null when the effect cannot be made.
    static CLv2Plugin* create(double sampleRate, const LV2_Feature* const* features);

    void connectPort(uint32_t port, void* data);
    void activate();
    void run(uint32_t frames);
    void deactivate();

    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    // Refuses a state without a whole bank or a valid program, and then changes nothing.
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    // The largest block passed to the effect when the host names none.
    static constexpr int32_t kDefaultMaxBlock = 4096;

private:
    CLv2Plugin() = default;
    void readFeatures(const LV2_Feature* const* features);
    // The control inputs whose value changed since they were last read go to the effect.
    void applyControlChanges();

    std::unique_ptr<CHostedEffect> m_pEffect;
    const float* m_pInput = nullptr;
    float* m_pOutput = nullptr;
    float* m_pLatency = nullptr;
    const float* m_controls[kNumUnduloHostParams] = {};
    float m_lastValues[kNumUnduloHostParams] = {};
    int32_t m_nMaxBlock = kDefaultMaxBlock;
    LV2_URID_Map* m_pMap = nullptr;
    LV2_URID m_bankKey = 0;
    LV2_URID m_programKey = 0;
    LV2_URID m_chunkType = 0;
    LV2_URID m_intType = 0;
};
