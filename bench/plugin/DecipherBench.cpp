// Deciphering the shipped description as each instance does at set-up, in each variant of the
// cipher's loop that this processor runs: "scalar" is the loop for processors without vector
// registers (and the one every processor ran before the vector variants), side by side with
// "avx2" and "avx512".
#include "description/CMemoryStream.h"
#include "description/CipherKey.h"
#include "description/ResourceReader.h"
#include "platform/ProcessorVectorLevel.h"

#include <benchmark/benchmark.h>

namespace
{
void decipheringTheDescription(benchmark::State& state)
{
    const auto level = static_cast<VectorLevel>(state.range(0));
    if (!vectorLevelUsable(level))
    {
        state.SkipWithError("this processor lacks the variant");
        return;
    }
    const std::vector<unsigned char> resource = readResource(kDescriptionResourceType, 2001);
    CipherKey key;
    initCipherKey(key, kDescriptionKey.bytes);
    g_vectorLevelCap = level;
    for (auto _ : state)
    {
        CMemoryStream input(resource.data(), resource.size());
        CMemoryStream output;
        decipherStream(key, input, output);
        benchmark::DoNotOptimize(output.bytes().data());
    }
    g_vectorLevelCap = VectorLevel::Avx512;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * resource.size()));
}
BENCHMARK(decipheringTheDescription)
    ->Name("deciphering the description")
    ->ArgName("level")
    ->Arg(static_cast<int>(VectorLevel::Baseline))
    ->Arg(static_cast<int>(VectorLevel::Avx2))
    ->Arg(static_cast<int>(VectorLevel::Avx512))
    ->Unit(benchmark::kMicrosecond);
} // namespace
