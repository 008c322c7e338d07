#pragma once

#include "vst/AEffect.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// The tests' host callback: it records every call an effect makes to its host, from any thread,
// and answers audioMasterVersion as a VST 2.4 host (or as set) and everything else with 0 (not
// handled). The record is process-wide: a test clears it before the calls it looks at.
namespace testhost
{

struct HostCall
{
    AEffect* effect;
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
};

intptr_t recordingHost(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                       float opt);

// Forgets the recorded calls and answers audioMasterVersion with 2400 again.
void clearHostCalls();
// The recorded calls in order: all of them, or those of the given opcodes.
std::vector<HostCall> hostCalls();
std::vector<HostCall> hostCallsOf(int32_t opcode);
std::vector<HostCall> hostCallsOf(std::initializer_list<int32_t> opcodes);
// What audioMasterVersion answers from now on; 0 plays a host that does not speak VST 2.
void setVersionAnswer(intptr_t answer);

} // namespace testhost
