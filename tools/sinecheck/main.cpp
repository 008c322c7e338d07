// undulo-sinecheck [THREADS [FIRST COUNT]]: compares correctSine and correctSineBlock with the
// correctly rounded sine from MPFR on all 2^32 floats (or on COUNT inputs from the bit pattern
// FIRST, for a quick look) and prints the mismatches, the hardest cases and the time.
//
// Every finite nonzero input is asked of MPFR; zeros keep their sign and the infinities and
// NaNs give NaN.
#include "algo/Sine.h"
#include "tools/sinecheck/MpfrSine.h"

#include "UnduloVersion.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Worker threads claim runs of consecutive bit patterns from one atomic counter and compare both
// sine functions with an MPFR reference of their own. Each worker fills a private tally and takes
// the lock once, at its end, to add it to the total. After all threads are joined, the total is
// printed and decides the exit status: 0 without mismatches, 1 with some; bad arguments end the
// program earlier with 2. Counts and limits are 64-bit because 2^32 itself does not fit in 32
// bits.
constexpr uint64_t kAllInputs = 1ull << 32;
// Both the step of the shared counter and the size of each Checker's buffers, so a chunk always
// fits them.
constexpr uint32_t kChunk = 1u << 16;
constexpr size_t kHardestKept = 40;
constexpr size_t kMismatchesKept = 20;

struct HardCase
{
    // Inputs and results are kept as bit patterns, which show a zero's sign and a NaN's payload
    // exactly.
    uint32_t nInput;
    uint32_t nSine;
    double fDistance; // from the nearest midpoint, relative to the sine
};

struct Mismatch
{
    uint32_t nInput;
    uint32_t nExpected;
    uint32_t nScalar;
    uint32_t nBlock;
};

struct Tally
{
    // The counters cover every mismatch, while the list below stops at kMismatchesKept examples.
    uint64_t nScalarMismatches = 0;
    uint64_t nBlockMismatches = 0;
    uint64_t nAskedMpfr = 0;
    // A heap with the largest distance in front, not a sorted list; add to it through keepHardest.
    std::vector<HardCase> hardest;
    std::vector<Mismatch> mismatches;
};

uint32_t bitsOf(float f)
{
    return std::bit_cast<uint32_t>(f);
}

// Comparing bits tells +0 from -0, which == would not. NaNs match each other whatever their sign
// or payload.
bool same(float a, float b)
{
    return bitsOf(a) == bitsOf(b) || (std::isnan(a) && std::isnan(b));
}

// Keeps the kHardestKept smallest distances seen. The heap's front is the largest of those kept,
// so one comparison decides: with 40 kept and 1e-9 in front, 1e-10 replaces it and 1e-8 is
// dropped. An equal distance does not replace it.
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
        // pop_heap moves the front to the back, where the new case overwrites it; push_heap then
        // restores the heap.
        std::pop_heap(hardest.begin(), hardest.end(), closer);
        hardest.back() = c;
        std::push_heap(hardest.begin(), hardest.end(), closer);
    }
}

// One thread's share: its MPFR state and buffers, reused for every chunk.
class Checker
{
public:
    Checker() : m_in(kChunk), m_block(kChunk) {}

    // nCount must not exceed kChunk, and nFirst + nCount must not exceed 2^32, or the patterns
    // would wrap round to 0.
    void checkChunk(uint32_t nFirst, uint32_t nCount)
    {
        for (uint32_t i = 0; i < nCount; ++i)
            m_in[i] = std::bit_cast<float>(nFirst + i);
        // The block function gets the whole chunk in one call, with any zeros, infinities and NaNs
        // among the ordinary inputs.
        correctSineBlock(m_in.data(), m_block.data(), static_cast<int32_t>(nCount));
        for (uint32_t i = 0; i < nCount; ++i)
        {
            const float x = m_in[i];
            float fExpected;
            // Special inputs are settled first because withDistance takes only finite nonzero
            // values. Returning x itself for a zero keeps its sign.
            if (!std::isfinite(x))
                fExpected = NAN;
            else if (x == 0.0f)
                fExpected = x;
            else
            {
                const MpfrSine::WithDistance r = m_oracle.withDistance(x);
                fExpected = r.fSine;
                ++m_tally.nAskedMpfr;
                keepHardest(m_tally.hardest, {nFirst + i, bitsOf(r.fSine), r.fMidpointDistance});
            }
            const float fScalar = correctSine(x);
            const bool bScalarWrong = !same(fScalar, fExpected);
            const bool bBlockWrong = !same(m_block[i], fExpected);
            m_tally.nScalarMismatches += bScalarWrong;
            m_tally.nBlockMismatches += bBlockWrong;
            // One record serves both functions: it is kept when either is wrong and shows both
            // results.
            if ((bScalarWrong || bBlockWrong) && m_tally.mismatches.size() < kMismatchesKept)
                m_tally.mismatches.push_back(
                    {nFirst + i, bitsOf(fExpected), bitsOf(fScalar), bitsOf(m_block[i])});
        }
    }

    const Tally& tally() const { return m_tally; }

private:
    // Its constructor sets the exponent range of the current thread, so a Checker must be created
    // and used on the same thread.
    MpfrSine m_oracle;
    std::vector<float> m_in;
    std::vector<float> m_block;
    Tally m_tally;
};

void addInto(Tally& total, const Tally& part)
{
    total.nScalarMismatches += part.nScalarMismatches;
    total.nBlockMismatches += part.nBlockMismatches;
    total.nAskedMpfr += part.nAskedMpfr;
    // The first examples to arrive fill the list, so with several threads their choice and order
    // can change from run to run.
    for (const Mismatch& m : part.mismatches)
        if (total.mismatches.size() < kMismatchesKept)
            total.mismatches.push_back(m);
    // Nothing is lost by merging the short lists: a case among the hardest overall is also among
    // the hardest of its own thread.
    for (const HardCase& c : part.hardest)
        keepHardest(total.hardest, c);
}

void print(const Tally& total, uint64_t nFirst, uint64_t nCount, double fSeconds, unsigned nThreads)
{
    // The heap is only partly ordered, so a copy is sorted to print the hardest case first.
    std::vector<HardCase> hardest = total.hardest;
    std::sort(hardest.begin(), hardest.end(),
              [](const HardCase& a, const HardCase& b) { return a.fDistance < b.fDistance; });
    std::printf("hardest cases (input bits, input, correctly rounded sine bits, log2 of the "
                "distance from a midpoint relative to the sine):\n");
    // The more negative the logarithm, the harder the case: a relative distance of 2^-30 prints as
    // -30.0.
    for (const HardCase& c : hardest)
        std::printf("  0x%08" PRIx32 "  %-16a  0x%08" PRIx32 "  %.1f\n", c.nInput,
                    static_cast<double>(std::bit_cast<float>(c.nInput)), c.nSine,
                    std::log2(c.fDistance));
    for (const Mismatch& m : total.mismatches)
        std::printf("mismatch at 0x%08" PRIx32 " (%a): expected 0x%08" PRIx32
                    ", scalar 0x%08" PRIx32 ", block 0x%08" PRIx32 "\n",
                    m.nInput, static_cast<double>(std::bit_cast<float>(m.nInput)), m.nExpected,
                    m.nScalar, m.nBlock);
    std::printf("inputs checked: %" PRIu64 " from 0x%08" PRIx64
                " (sine from MPFR at %d bits for %" PRIu64
                " of them: all but the zeros, infinities and NaNs)\n",
                nCount, nFirst, static_cast<int>(MpfrSine::kWorkingPrecision), total.nAskedMpfr);
    std::printf("mismatches: scalar %" PRIu64 ", block %" PRIu64 "\n", total.nScalarMismatches,
                total.nBlockMismatches);
    std::printf("time: %.1f s on %u threads\n", fSeconds, nThreads);
}

constexpr char kUsage[] = "usage: undulo-sinecheck [THREADS [FIRST COUNT]]\n";

// A whole number (decimal, or hexadecimal after 0x) within [low, high]; false otherwise.
bool parseWhole(const char* text, uint64_t low, uint64_t high, uint64_t& value)
{
    // strtoull would skip leading spaces and accept a sign, turning "-1" into a huge number;
    // asking for a digit first rules both out.
    if (!text || !(*text >= '0' && *text <= '9'))
        return false;
    char* pEnd = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would look
    // like a new one.
    errno = 0;
    const unsigned long long nValue = std::strtoull(text, &pEnd, 0);
    // A character left after the number, as in "12x", refuses the whole text. value is then left
    // unchanged.
    if (errno != 0 || *pEnd != 0 || nValue < low || nValue > high)
        return false;
    value = nValue;
    return true;
}

// Exit 2 with the usage line and what was wrong.
[[noreturn]] void refuse(const char* reason)
{
    std::fprintf(stderr, "undulo-sinecheck: %s\n%s", reason, kUsage);
    std::exit(2);
}
} // namespace

int main(int argc, char** argv)
{
    if (printsUnduloVersion(argc, argv, "undulo-sinecheck"))
        return 0;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::printf("undulo-sinecheck " UNDULO_VERSION "\n"
                    "%s"
                    "  Compares the oscillator's correctly rounded sine with MPFR's on all 2^32\n"
                    "  floats, or on COUNT bit patterns from FIRST (decimal or 0x...), on THREADS\n"
                    "  threads (default: one per core); prints the mismatches, the hardest cases\n"
                    "  and the time. Exit 1 when any input mismatches.\n",
                    kUsage);
        return 0;
    }
    if (argc != 1 && argc != 2 && argc != 4)
        refuse("expects no argument, THREADS, or THREADS FIRST COUNT");
    // hardware_concurrency may return 0 when the number is unknown; one thread is used then.
    uint64_t nThreadsAsked = std::max(1u, std::thread::hardware_concurrency());
    if (argc > 1 && !parseWhole(argv[1], 1, 1024, nThreadsAsked))
        refuse("THREADS must be a whole number from 1 to 1024");
    const unsigned nThreads = static_cast<unsigned>(nThreadsAsked);
    uint64_t nFirst = 0;
    uint64_t nCount = kAllInputs;
    if (argc > 3)
    {
        if (!parseWhole(argv[2], 0, kAllInputs - 1, nFirst))
            refuse("FIRST must be a bit pattern from 0 to 0xFFFFFFFF");
        // FIRST must be parsed before COUNT, whose limit is what remains above it: from 0xFFFFFFF0
        // at most 16 inputs are left.
        if (!parseWhole(argv[3], 1, kAllInputs - nFirst, nCount))
            refuse("COUNT must be a whole number from 1 to 2^32 - FIRST");
    }
    const uint64_t nEnd = nFirst + nCount;

    const auto start = std::chrono::steady_clock::now();
    // Each thread adds one more chunk before it sees the end, so the counter passes nEnd. In 32
    // bits it would wrap on a full run and hand out the first inputs again.
    std::atomic<uint64_t> nNext{nFirst};
    std::mutex mutex;
    Tally total;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < nThreads; ++t)
        threads.emplace_back(
            [&]
            {
                Checker checker;
                // fetch_add returns the value before the addition, so no two threads get the same
                // chunk. The last one is cut to fit: a COUNT of 100000 gives 65536 and then 34464.
                for (uint64_t n; (n = nNext.fetch_add(kChunk)) < nEnd;)
                    checker.checkChunk(static_cast<uint32_t>(n),
                                       static_cast<uint32_t>(std::min<uint64_t>(kChunk, nEnd - n)));
                const std::lock_guard<std::mutex> lock(mutex);
                addInto(total, checker.tally());
                // MPFR keeps its constants (pi for the sine's reduction) per thread: freed
                // here, or each ended thread leaks them.
                mpfr_free_cache();
            });
    // The threads hold references to locals of main, so they must end before those do. After the
    // joins, total can be read without the lock.
    for (std::thread& thread : threads)
        thread.join();
    const double fSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    print(total, nFirst, nCount, fSeconds, nThreads);
    return total.nScalarMismatches + total.nBlockMismatches == 0 ? 0 : 1;
}
