/*
 * Plays the host for tests: calls are logged in the HostLog that effect->user points to, or
 * answered 0 without one.
 */
#include "tests/vst/TestEffect.h"

#include "vst/Opcodes.h"

intptr_t recordingHost(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void*,
                       float opt)
{
    HostLog* pLog = effect ? static_cast<HostLog*>(effect->user) : nullptr;
    if (!pLog)
        return 0;
    pLog->calls.push_back({opcode, index, value, opt});
    return opcode == audioMasterVersion ? pLog->versionAnswer : 1;
}
