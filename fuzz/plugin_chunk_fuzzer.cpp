// Feeds arbitrary bytes of any size to the plug-in's chunk reader (effSetChunk, for the bank
// and for one program), then reads every parameter, name and chunk back and processes a block:
// no input may crash, overrun or leave a state that does.
//
// The first byte chooses the target: bit 0 set, the current program (a preset); else the bank.
#include "PluginUnderFuzz.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    AEffect& effect = fuzzing::pluginUnderFuzz();
    const bool bProgram = (data[0] & 1) != 0;
    // Exactly the bytes handed over: the plug-in must read no further.
    const std::size_t nBytes = size - 1;
    std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[nBytes ? nBytes : 1]);
    if (nBytes)
        std::memcpy(chunk.get(), data + 1, nBytes);
    fuzzing::dispatch(effect, effSetChunk, bProgram ? 1 : 0, static_cast<intptr_t>(nBytes),
                      chunk.get());
    fuzzing::readEverything(effect);
    fuzzing::processBlock(effect, 64, 0.25f);
    return 0;
}
