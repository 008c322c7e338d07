// The LV2 edition's ports and URIs, shared by the plug-in, its UI and the .ttl generator.
#pragma once

#include "plugin/UnduloParameters.h"

#include <cstdint>

namespace lv2ports
{
// Port indices: the audio pair, the host parameters in their own order, then the latency.
constexpr uint32_t kAudioIn = 0;
constexpr uint32_t kAudioOut = 1;
constexpr uint32_t kFirstControl = 2;
constexpr uint32_t kLatency = kFirstControl + kNumUnduloHostParams;
constexpr uint32_t kPortCount = kLatency + 1;

constexpr bool isControl(uint32_t port)
{
    return port >= kFirstControl && port < kLatency;
}
constexpr int32_t parameterOf(uint32_t port)
{
    return static_cast<int32_t>(port - kFirstControl);
}

constexpr const char* kPluginUri = "urn:velmora:undulo";
constexpr const char* kUiUri = "urn:velmora:undulo#ui";
// State keys: the bank chunk's bytes and the current program's number.
constexpr const char* kBankKey = "urn:velmora:undulo#bank";
constexpr const char* kProgramKey = "urn:velmora:undulo#program";
// Each factory program's preset is this prefix and the program's number.
constexpr const char* kPresetPrefix = "urn:velmora:undulo#preset";
} // namespace lv2ports
