// undulo-sinecheck [THREADS]: compares correctSine and correctSineBlock with the correctly
// rounded sine on all 2^32 floats and prints the mismatches, the hardest cases and the time.
//
// The reference: the C library's double-precision sin (well within 1 ulp of double) settles
// the float's rounding wherever it lies more than 2^-50 of its size from a midpoint between two
// floats; every other input is asked of MPFR.
#include "algo/Sine.h"
#include "tools/sinecheck/MpfrSine.h"

#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr uint64_t kInputs = 1ull << 32;
constexpr uint32_t kChunk = 1u << 16;
constexpr double kLibraryMargin = 0x1p-50;
constexpr size_t kHardestKept = 40;

struct HardCase
{
    uint32_t nInput;
    double fDistance; // from the nearest midpoint, relative to the sine (double estimate)
};

struct Tally
{
    uint64_t nScalarMismatches = 0;
    uint64_t nBlockMismatches = 0;
    uint64_t nAskedMpfr = 0;
    std::vector<HardCase> hardest;
    std::vector<uint32_t> mismatches;
};

// The float nearest to r, and how far r lies from the nearest midpoint (relative to r).
float roundWithDistance(double r, double& fDistance)
{
    const auto f = static_cast<float>(r);
    const double fBelow = std::nextafter(f, -INFINITY);
    const double fAbove = std::nextafter(f, INFINITY);
    const double fLowMid = (static_cast<double>(f) + fBelow) / 2.0;
    const double fHighMid = (static_cast<double>(f) + fAbove) / 2.0;
    fDistance = std::min(std::fabs(r - fLowMid), std::fabs(r - fHighMid)) / std::fabs(r);
    return f;
}

bool same(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) ||
           (std::isnan(a) && std::isnan(b));
}

void keepHardest(std::vector<HardCase>& hardest, HardCase c)
{
    const auto closer = [](const HardCase& a, const HardCase& b)
    { return a.fDistance < b.fDistance; };
    if (hardest.size() < kHardestKept)
    {
        hardest.push_back(c);
        std::push_heap(hardest.begin(), hardest.end(), closer);
    }
    else if (c.fDistance < hardest.front().fDistance)
    {
        std::pop_heap(hardest.begin(), hardest.end(), closer);
        hardest.back() = c;
        std::push_heap(hardest.begin(), hardest.end(), closer);
    }
}

void checkChunk(uint32_t nFirst, MpfrSine& oracle, Tally& tally)
{
    std::vector<float> in(kChunk);
    std::vector<float> block(kChunk);
    for (uint32_t i = 0; i < kChunk; ++i)
        in[i] = std::bit_cast<float>(nFirst + i);
    correctSineBlock(in.data(), block.data(), static_cast<int32_t>(kChunk));
    for (uint32_t i = 0; i < kChunk; ++i)
    {
        const float x = in[i];
        float fExpected;
        if (!std::isfinite(x))
            fExpected = NAN;
        else if (x == 0.0f)
            fExpected = x;
        else
        {
            double fDistance;
            fExpected = roundWithDistance(std::sin(static_cast<double>(x)), fDistance);
            if (!(fDistance > kLibraryMargin))
            {
                fExpected = oracle(x);
                ++tally.nAskedMpfr;
            }
            keepHardest(tally.hardest, {nFirst + i, fDistance});
        }
        const bool bScalarWrong = !same(correctSine(x), fExpected);
        const bool bBlockWrong = !same(block[i], fExpected);
        tally.nScalarMismatches += bScalarWrong;
        tally.nBlockMismatches += bBlockWrong;
        if ((bScalarWrong || bBlockWrong) && tally.mismatches.size() < 20)
            tally.mismatches.push_back(nFirst + i);
    }
}

// How far the true sine of x lies from the nearest midpoint, in bits relative to the sine.
double exactDistanceBits(float x)
{
    mpfr_t fX, fY, fMid;
    mpfr_inits2(256, fX, fY, fMid, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_flt(fX, x, MPFR_RNDN);
    mpfr_sin(fY, fX, MPFR_RNDN);
    const float f = mpfr_get_flt(fY, MPFR_RNDN);
    double fBest = INFINITY;
    for (const float fNeighbour : {std::nextafter(f, -INFINITY), std::nextafter(f, INFINITY)})
    {
        mpfr_set_d(fMid, (static_cast<double>(f) + fNeighbour) / 2.0, MPFR_RNDN);
        mpfr_sub(fMid, fMid, fY, MPFR_RNDN);
        mpfr_div(fMid, fMid, fY, MPFR_RNDN);
        mpfr_abs(fMid, fMid, MPFR_RNDN);
        fBest = std::min(fBest, std::log2(mpfr_get_d(fMid, MPFR_RNDN)));
    }
    mpfr_clears(fX, fY, fMid, static_cast<mpfr_ptr>(nullptr));
    return fBest;
}
} // namespace

int main(int argc, char** argv)
{
    unsigned nThreads = std::max(1u, std::thread::hardware_concurrency());
    if (argc > 1)
        nThreads = static_cast<unsigned>(std::max(1, std::atoi(argv[1])));
    const auto start = std::chrono::steady_clock::now();
    std::atomic<uint64_t> nNext{0};
    std::mutex mutex;
    Tally total;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < nThreads; ++t)
        threads.emplace_back(
            [&]
            {
                MpfrSine oracle;
                Tally tally;
                for (uint64_t n; (n = nNext.fetch_add(kChunk)) < kInputs;)
                    checkChunk(static_cast<uint32_t>(n), oracle, tally);
                const std::lock_guard<std::mutex> lock(mutex);
                total.nScalarMismatches += tally.nScalarMismatches;
                total.nBlockMismatches += tally.nBlockMismatches;
                total.nAskedMpfr += tally.nAskedMpfr;
                total.mismatches.insert(total.mismatches.end(), tally.mismatches.begin(),
                                        tally.mismatches.end());
                for (const HardCase& c : tally.hardest)
                    keepHardest(total.hardest, c);
            });
    for (std::thread& thread : threads)
        thread.join();
    const double fSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::sort(total.hardest.begin(), total.hardest.end(),
              [](const HardCase& a, const HardCase& b) { return a.fDistance < b.fDistance; });
    std::printf("hardest cases (input bits, input, correctly rounded sine bits, log2 of the "
                "distance from a midpoint relative to the sine):\n");
    for (const HardCase& c : total.hardest)
    {
        const float x = std::bit_cast<float>(c.nInput);
        MpfrSine oracle;
        std::printf("  0x%08" PRIx32 "  %-16a  0x%08" PRIx32 "  %.1f\n", c.nInput,
                    static_cast<double>(x), std::bit_cast<uint32_t>(oracle(x)),
                    exactDistanceBits(x));
    }
    for (const uint32_t nInput : total.mismatches)
    {
        const float x = std::bit_cast<float>(nInput);
        std::printf("mismatch at 0x%08" PRIx32 " (%a): scalar 0x%08" PRIx32 "\n", nInput,
                    static_cast<double>(x), std::bit_cast<uint32_t>(correctSine(x)));
    }
    std::printf("inputs checked: %" PRIu64 " (MPFR asked for %" PRIu64 ")\n", kInputs,
                total.nAskedMpfr);
    std::printf("mismatches: scalar %" PRIu64 ", block %" PRIu64 "\n", total.nScalarMismatches,
                total.nBlockMismatches);
    std::printf("time: %.1f s on %u threads\n", fSeconds, nThreads);
    return total.nScalarMismatches + total.nBlockMismatches == 0 ? 0 : 1;
}
