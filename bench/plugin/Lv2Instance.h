// The built LV2 library for the plug-in benchmarks, and one instance of it set up as an LV2
// host sets it up.
#pragma once

#include "lv2/Lv2Ports.h"

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// An instance at 44100 Hz, told the host's block through the buf-size options, its control
// inputs at the bundle's defaults, activated; deactivated and cleaned up when destroyed.
class Lv2Instance
{
public:
    // Null when the library does not load, its bundle gives no defaults or it refuses.
    static std::unique_ptr<Lv2Instance> create(int32_t nBlock);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    void connectAudio(const float* pIn, float* pOut);
    void run(uint32_t nFrames) { m_pDescriptor->run(m_handle, nFrames); }

private:
    explicit Lv2Instance(const LV2_Descriptor* descriptor) : m_pDescriptor(descriptor) {}
    LV2_URID map(const char* uri);

    const LV2_Descriptor* m_pDescriptor;
    LV2_Handle m_handle = nullptr;
    // The plug-in keeps the map, so it lives as long as the instance.
    std::vector<std::string> m_uris;
    LV2_URID_Map m_map{};
    int32_t m_nBlock = 0;
    std::array<LV2_Options_Option, 3> m_options{};
    std::array<float, kNumUnduloHostParams> m_controls{};
    float m_fLatency = 0.0f;
};
