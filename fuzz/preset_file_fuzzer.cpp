// Feeds arbitrary bytes to the host's preset reader (.fxp and .fxb) as a file for a plug-in
// made here: every input must be loaded or refused with CHostError, never crash or overrun,
// and what reaches the plug-in must be sound (chunks within the file, values from 0 to 1,
// terminated names, programs in range).
//
// The first byte shapes the plug-in: bit 0 gives it the file's own unique ID (so that the
// reading goes past the owner check), bit 1 makes it keep its programs as chunks, bit 2 makes
// it refuse the load. The rest is the file.
#include "host/CHostError.h"
#include "host/CPluginInstance.h"
#include "host/PresetFile.h"

#include "vst/Constants.h"
#include "vst/Opcodes.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr int32_t kParams = 6;
constexpr int32_t kPrograms = 10;
// The VstPatchChunkInfo that the load opcodes get.
constexpr size_t kPatchChunkInfoSize = 64;

struct FakeEffect
{
    AEffect effect{};
    int32_t program = 0;
    bool refuses = false;
    std::vector<unsigned char> chunk;
};

FakeEffect* fakeOf(AEffect* effect)
{
    return reinterpret_cast<FakeEffect*>(effect->object);
}

intptr_t dispatch(AEffect* effect, int32_t opcode, int32_t /*index*/, intptr_t value, void* ptr,
                  float /*opt*/)
{
    FakeEffect& fake = *fakeOf(effect);
    switch (opcode)
    {
    case effGetProgram:
        return fake.program;
    case effSetProgram:
        if (value < 0 || value >= kPrograms)
            __builtin_trap();
        fake.program = static_cast<int32_t>(value);
        return 0;
    case effSetProgramName:
        // A program name of the published size at most, terminated.
        if (strnlen(static_cast<const char*>(ptr), kVstMaxProgNameLen) >= kVstMaxProgNameLen)
            __builtin_trap();
        return 0;
    case effSetChunk:
    {
        // Every byte the host says it hands over is read.
        const auto* bytes = static_cast<const unsigned char*>(ptr);
        fake.chunk.assign(bytes, bytes + value);
        return 0;
    }
    case effBeginLoadBank:
    case effBeginLoadProgram:
    {
        unsigned char info[kPatchChunkInfoSize];
        std::memcpy(info, ptr, sizeof(info));
        return fake.refuses ? -1 : 1;
    }
    default:
        return 0;
    }
}

void setParameter(AEffect* /*effect*/, int32_t index, float value)
{
    if (index < 0 || index >= kParams || !(value >= 0.0f && value <= 1.0f))
        __builtin_trap();
}

float getParameter(AEffect*, int32_t)
{
    return 0.0f;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t shape = data[0];
    const std::vector<unsigned char> file(data + 1, data + size);
    FakeEffect fake;
    fake.refuses = (shape & 4) != 0;
    AEffect& effect = fake.effect;
    effect.magic = kEffectMagic;
    effect.dispatcher = &dispatch;
    effect.setParameter = &setParameter;
    effect.getParameter = &getParameter;
    effect.numParams = kParams;
    effect.numPrograms = kPrograms;
    effect.flags = (shape & 2) ? effFlagsProgramChunks : 0;
    effect.uniqueID = fourCharCode('U', 'D', 'L', '1');
    if ((shape & 1) && file.size() >= 20)
        effect.uniqueID = static_cast<int32_t>(uint32_t(file[16]) << 24 | uint32_t(file[17]) << 16 |
                                               uint32_t(file[18]) << 8 | uint32_t(file[19]));
    effect.object = &fake;
    CPluginInstance plugin(&effect);
    try
    {
        loadPresetBytes(plugin, file, "fuzz.fxb");
    }
    catch (const CHostError&)
    {
    }
    return 0;
}
