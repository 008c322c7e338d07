// Drives the plug-in with arbitrary sequences of host calls: every dispatcher opcode with any
// index, value and float, pointers to well-formed objects of the kind each opcode takes (with
// any contents), parameter changes and processing blocks of any length. No sequence may crash,
// overrun or hit undefined behaviour.
//
// Each call is 10 bytes: the call (opcodes 0 to 79, then 1025, processReplacing, setParameter,
// getParameter), an index byte, a 32-bit value and a 32-bit float.
#include "PluginUnderFuzz.h"

#include "vst/ERect.h"
#include "vst/VstSpeakerArrangement.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr size_t kCallSize = 10;
constexpr int32_t kVendorRect = 1025;
enum : int32_t
{
    kProcess = 1 << 20,
    kSetParameter,
    kGetParameter
};

int32_t callOf(std::uint8_t selector)
{
    const int32_t n = selector % 84;
    if (n < 80)
        return n;
    const int32_t others[] = {kVendorRect, kProcess, kSetParameter, kGetParameter};
    return others[n - 80];
}

// Rates a host may set, from the odd to the high; the fuzzer picks one.
float sampleRateOf(std::int32_t value)
{
    static const float kRates[] = {44100.0f, 48000.0f, 8000.0f, 96000.0f,  192000.0f,
                                   22050.5f, 1.0f,     0.0f,    -44100.0f, 11025.0f};
    return kRates[static_cast<std::uint32_t>(value) % (sizeof(kRates) / sizeof(kRates[0]))];
}

// Block sizes up to 8192 frames, zero and negative ones included.
std::int32_t blockSizeOf(std::int32_t value)
{
    return value % 8193;
}

void call(AEffect& effect, int32_t opcode, int32_t index, std::int32_t value, float opt,
          const std::uint8_t* bytes)
{
    alignas(16) unsigned char scratch[2048] = {};
    char text[64] = {};
    std::memcpy(text, bytes, kCallSize);
    switch (opcode)
    {
    case effClose:    // ends the effect: the fuzzer keeps one for the whole run
    case effEditOpen: // needs a window of the host's
        return;
    case effSetSampleRate:
        fuzzing::dispatch(effect, opcode, index, value, nullptr, sampleRateOf(value));
        return;
    case effSetBlockSize:
        fuzzing::dispatch(effect, opcode, index, blockSizeOf(value));
        return;
    case effSetBlockSizeAndSampleRate:
        fuzzing::dispatch(effect, opcode, index, blockSizeOf(value), nullptr,
                          sampleRateOf(value >> 8));
        return;
    case effGetChunk:
    case effEditGetRect:
    {
        void* pointer = nullptr;
        fuzzing::dispatch(effect, opcode, index, value, &pointer, opt);
        return;
    }
    case effSetChunk:
    {
        // A chunk of any length within the scratch, filled from the call.
        const size_t nSize = static_cast<std::uint32_t>(value) % sizeof(scratch);
        for (size_t i = 0; i < nSize; ++i)
            scratch[i] = bytes[i % kCallSize];
        fuzzing::dispatch(effect, opcode, index, static_cast<intptr_t>(nSize), scratch, opt);
        return;
    }
    case effSetSpeakerArrangement:
    {
        // Up to the eight speakers the record holds; zero and negative counts too.
        VstSpeakerArrangement in{};
        VstSpeakerArrangement out{};
        in.type = index;
        in.numChannels = static_cast<int32_t>(static_cast<std::uint32_t>(value) % 11) - 2;
        out.type = index;
        out.numChannels = static_cast<int32_t>((static_cast<std::uint32_t>(value) >> 8) % 11) - 2;
        fuzzing::dispatch(effect, opcode, 0, reinterpret_cast<intptr_t>(&in), &out, opt);
        return;
    }
    case effGetSpeakerArrangement:
    {
        VstSpeakerArrangement* pIn = nullptr;
        VstSpeakerArrangement* pOut = nullptr;
        fuzzing::dispatch(effect, opcode, index, reinterpret_cast<intptr_t>(&pIn), &pOut, opt);
        return;
    }
    case effCanDo:
    case effSetProgramName:
    case effString2Parameter:
    {
        // A terminated text from the call's bytes; text entry is also asked with no text.
        const bool bAsk = opcode == effString2Parameter && (value & 1);
        fuzzing::dispatch(effect, opcode, index, value, bAsk ? nullptr : text, opt);
        return;
    }
    case kProcess:
        fuzzing::processBlock(effect,
                              static_cast<int32_t>(static_cast<std::uint32_t>(value) % 4097), opt);
        return;
    case kSetParameter:
        effect.setParameter(&effect, index, opt);
        return;
    case kGetParameter:
    {
        volatile float got = effect.getParameter(&effect, index);
        (void)got;
        return;
    }
    default:
        // Every other opcode gets a zeroed buffer larger than any record it could fill.
        fuzzing::dispatch(effect, opcode, index, value, scratch, opt);
        return;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The editor must never reach a display: the fuzzer opens none.
    unsetenv("DISPLAY");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AEffect& effect = fuzzing::pluginUnderFuzz();
    for (size_t at = 0; at + kCallSize <= size; at += kCallSize)
    {
        const std::uint8_t* bytes = data + at;
        std::int32_t value;
        float opt;
        std::memcpy(&value, bytes + 2, 4);
        std::memcpy(&opt, bytes + 6, 4);
        // Indices near the parameters' and programs' ranges, and past them both ways.
        const int32_t index = static_cast<int8_t>(bytes[1]);
        call(effect, callOf(bytes[0]), index, value, opt, bytes);
    }
    fuzzing::readEverything(effect);
    fuzzing::processBlock(effect, 64, 0.25f);
    return 0;
}
