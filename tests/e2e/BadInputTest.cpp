// What a careless or hostile host can hand the built plug-in: long texts, null pointers, odd
// chunks, indexes and opcodes outside every table, odd frame counts and values that are no
// normalised values at all. Each gets a defined answer; nothing is written past a buffer and
// the audio stays finite.
#include "algo/UnduloAlgo.h"
#include "tests/e2e/DirectAlgorithm.h"
#include "tests/e2e/PluginHost.h"
#include "tests/support/FactoryPrograms.h"
#include "tests/support/ProductParameters.h"
#include "vst/VstSpeakerArrangement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr char kCanary = 'x';

// The plain ranges of the host's parameters, as the product's description gives them.
constexpr float minOf(int32_t index)
{
    return kProductParameters[index].min;
}
constexpr float maxOf(int32_t index)
{
    return kProductParameters[index].max;
}

class BadInputTest : public ::testing::Test
{
protected:
    // A buffer of canaries; answers the text the opcode wrote and whether every byte from
    // size on is still a canary.
    struct Written
    {
        intptr_t answer;
        std::string text;
        bool canariesIntact;
    };
    Written writeText(int32_t opcode, int32_t index, size_t size)
    {
        char buffer[512];
        std::memset(buffer, kCanary, sizeof(buffer));
        const intptr_t answer = m_host.dispatch(opcode, index, 0, buffer);
        bool intact = true;
        for (size_t i = size; i < sizeof(buffer); ++i)
            intact = intact && buffer[i] == kCanary;
        const size_t length = strnlen(buffer, size);
        return {answer, std::string(buffer, length), intact && length < size};
    }

    PluginHost m_host;
};

// Runs a signal through the effect and through an algorithm given the plain values directly;
// answers whether the two agree bit for bit, with every output sample finite.
::testing::AssertionResult matchesLimitedAlgorithm(PluginHost& host,
                                                   const float (&plain)[kNumUnduloHostParams])
{
    UnduloAlgo algo(1, 44100, 1, 1024);
    deliverAsFirstCreated(algo, plain);
    host.resume();

    const std::vector<float> signal = makeSignal(8 * 1024);
    std::vector<float> expected(signal.size());
    for (size_t start = 0; start < signal.size(); start += 512)
    {
        float* in[] = {const_cast<float*>(signal.data() + start)};
        float* out[] = {expected.data() + start};
        algo.process(in, out, 512, false);
    }
    const std::vector<float> actual = host.render(signal, 512);
    for (size_t i = 0; i < actual.size(); ++i)
    {
        if (!std::isfinite(actual[i]))
            return ::testing::AssertionFailure() << "frame " << i << " is " << actual[i];
    }
    if (std::memcmp(expected.data(), actual.data(), actual.size() * sizeof(float)) != 0)
        return ::testing::AssertionFailure() << "differs from the algorithm with limited values";
    return ::testing::AssertionSuccess();
}
} // namespace

TEST_F(BadInputTest, TextsStopAtTheHostsSizes)
{
    // Long texts of every kind: a 300-character program name and a display of 1e30 Hz.
    const std::string longName(300, 'n');
    EXPECT_EQ(m_host.dispatch(effSetProgramName, 0, 0, const_cast<char*>(longName.c_str())), 0);
    m_host.setParameter(kParamLfoRate, 1.0e29f);
    const struct
    {
        int32_t opcode;
        int32_t index;
        size_t size;
        intptr_t answer;
        const char* text;
    } cases[] = {
        {effGetProgramName, 0, 24, 0, "nnnnnnnnnnnnnnnnnnnnnnn"},
        {effGetParamDisplay, kParamLfoRate, 8, 0, nullptr},
        {effGetParamName, kParamLfoShape, 8, 0, "Shape"},
        {effGetParamLabel, kParamDelay, 8, 0, "ms"},
        {effGetEffectName, 0, 32, 1, "Undulo"},
        {effGetVendorString, 0, 64, 1, "Velmora International"},
        // Indexes outside the host's parameters give empty texts.
        {effGetParamName, 99, 8, 0, ""},
        {effGetParamLabel, -1, 8, 0, ""},
        {effGetParamDisplay, 1 << 30, 8, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "opcode " << c.opcode << " index " << c.index);
        const Written written = writeText(c.opcode, c.index, c.size);
        EXPECT_EQ(written.answer, c.answer);
        EXPECT_TRUE(written.canariesIntact) << written.text;
        if (c.text)
        {
            EXPECT_EQ(written.text, c.text);
        }
    }
    // The record keeps 63 characters of the name, and the next record is untouched.
    const std::vector<unsigned char> bank = m_host.chunk(false);
    EXPECT_EQ(strnlen(reinterpret_cast<const char*>(&bank[kProgramNameOffset]), kProgramNameSize),
              63u);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(&bank[recordOffset(1) + kProgramNameOffset])),
        "wide");
}

TEST_F(BadInputTest, NullPointersAreAnsweredWithZero)
{
    const int32_t opcodes[] = {
        effSetProgramName,
        effGetProgramName,
        effGetParamLabel,
        effGetParamDisplay,
        effGetParamName,
        effEditGetRect,
        effEditOpen,
        effGetChunk,
        effSetChunk,
        effGetProgramNameIndexed,
        effSetSpeakerArrangement,
        effGetEffectName,
        effGetProductString,
        effCanDo,
        effGetSpeakerArrangement,
        effBeginLoadBank,
        effBeginLoadProgram,
        effVendorSetRect,
    };
    m_host.setParameter(kParamLfoDepth, 0.25f);
    for (int32_t opcode : opcodes)
    {
        const intptr_t value = opcode == effSetChunk ? kUnduloBankSize : 0;
        EXPECT_EQ(m_host.dispatch(opcode, 0, value, nullptr), 0) << "opcode " << opcode;
    }
    // The exceptions answer 1 without writing: the vendor string, and text entry, which hosts
    // ask with a null text whether the plug-in takes typed values.
    EXPECT_EQ(m_host.dispatch(effGetVendorString, 0, 0, nullptr), 1);
    EXPECT_EQ(m_host.dispatch(effString2Parameter, 2, 0, nullptr), 1);
    // Nothing was changed or reloaded on the way.
    EXPECT_EQ(m_host.getParameter(kParamLfoDepth), 0.25f);
    EXPECT_EQ(m_host.text(effGetProgramName), "basic");
}

TEST_F(BadInputTest, ChunksLongerThanTheirTargetAreCutToIt)
{
    const std::vector<unsigned char> before = m_host.chunk(false);
    // A bank with a further record behind it: only the ten records are taken.
    std::vector<unsigned char> bank(before);
    bank.resize(kUnduloBankSize + kUnduloProgramSize + 1000, 0x7F);
    std::memcpy(&bank[kUnduloBankSize + kProgramNameOffset], "beyond", 7);
    std::memcpy(&bank[recordOffset(3) + kProgramNameOffset], "taken", 6);
    EXPECT_EQ(m_host.dispatch(effSetChunk, 0, static_cast<intptr_t>(bank.size()), bank.data()), 0);
    const std::vector<unsigned char> taken = m_host.chunk(false);
    ASSERT_EQ(taken.size(), size_t(kUnduloBankSize));
    EXPECT_EQ(std::memcmp(&taken[recordOffset(1)], &bank[recordOffset(1)],
                          kUnduloBankSize - recordOffset(1)),
              0);
    m_host.dispatch(effSetProgram, 0, 3);
    EXPECT_EQ(m_host.text(effGetProgramName), "taken");
    m_host.dispatch(effSetProgram, 0, 9);
    EXPECT_EQ(m_host.text(effGetProgramName), "circular");

    // A program chunk of 300 bytes changes the current record only.
    m_host.dispatch(effSetProgram, 0, 2);
    const std::vector<unsigned char> around = m_host.chunk(false);
    std::vector<unsigned char> program(300, 0);
    writeBigEndianFloat(&program[0], 0.5f);
    std::memcpy(&program[kProgramNameOffset], "mine", 5);
    std::memset(&program[kUnduloProgramSize], 0x3F, 300 - kUnduloProgramSize);
    EXPECT_EQ(m_host.dispatch(effSetChunk, 1, 300, program.data()), 0);
    EXPECT_EQ(m_host.getParameter(kParamLfoShape), 0.5f);
    EXPECT_EQ(m_host.text(effGetProgramName), "mine");
    const std::vector<unsigned char> after = m_host.chunk(false);
    ASSERT_EQ(after.size(), size_t(kUnduloBankSize));
    EXPECT_EQ(std::memcmp(after.data(), around.data(), recordOffset(2)), 0);
    EXPECT_EQ(std::memcmp(&after[recordOffset(3)], &around[recordOffset(3)],
                          kUnduloBankSize - recordOffset(3)),
              0);

    // Sizes no chunk can have change nothing.
    for (intptr_t size : {intptr_t(-1), intptr_t(-kUnduloBankSize), intptr_t(1) << 40})
        EXPECT_EQ(m_host.dispatch(effSetChunk, 0, size, bank.data()), 0) << size;
    EXPECT_EQ(m_host.chunk(false), after);
}

TEST_F(BadInputTest, IndexesOutsideTheTablesChangeNothing)
{
    m_host.dispatch(effSetProgram, 0, 4);
    const std::vector<unsigned char> bank = m_host.chunk(false);
    for (intptr_t program :
         {intptr_t(kNumUnduloPrograms), intptr_t(-1), intptr_t(INT32_MAX), intptr_t(1) << 33})
        EXPECT_EQ(m_host.dispatch(effSetProgram, 0, program), 0);
    EXPECT_EQ(m_host.dispatch(effGetProgram), 4);

    char text[] = "5";
    for (int32_t index : {7, 99, -1, INT32_MIN})
    {
        m_host.setParameter(index, 0.5f);
        EXPECT_EQ(m_host.getParameter(index), 0.0f) << index;
        EXPECT_EQ(m_host.dispatch(effString2Parameter, index, 0, text), 1) << index;
    }
    EXPECT_EQ(m_host.chunk(false), bank);
}

TEST_F(BadInputTest, OpcodesOutsideTheTableAnswerZeroAndWriteNothing)
{
    const int32_t opcodes[] = {-1, 80, 81, 200, 1024, 1026, 0x7FFFFFFF, INT32_MIN};
    for (int32_t opcode : opcodes)
    {
        char buffer[256];
        std::memset(buffer, kCanary, sizeof(buffer));
        EXPECT_EQ(m_host.dispatch(opcode, 3, 5, buffer, 1.0f), 0) << "opcode " << opcode;
        EXPECT_EQ(std::string(buffer, sizeof(buffer)), std::string(sizeof(buffer), kCanary));
    }
    EXPECT_EQ(m_host.text(effGetEffectName), "Undulo");
}

TEST_F(BadInputTest, EmptyAndVeryLargeProcessingCalls)
{
    m_host.setParameter(kParamWet, 0.0f); // wet 0: the output is the input, 1024 frames late
    m_host.resume();
    std::vector<float> in(4, 0.5f);
    std::vector<float> out(4, -7.0f);
    for (int32_t frames : {0, -1, INT32_MIN})
    {
        m_host.process(in.data(), out.data(), frames);
        EXPECT_EQ(out, std::vector<float>(4, -7.0f)) << frames;
    }

    // Four seconds in one call: the algorithm is made for the block, and the delay holds.
    const std::vector<float> signal = makeSignal(176400);
    std::vector<float> large(signal.size(), -7.0f);
    m_host.process(signal.data(), large.data(), static_cast<int32_t>(signal.size()));
    EXPECT_EQ(m_host.effect()->initialDelay, 1024);
    for (size_t i = 0; i < large.size(); ++i)
        ASSERT_EQ(large[i], i < 1024 ? 0.0f : signal[i - 1024]) << "frame " << i;
}

TEST_F(BadInputTest, ValuesOutsideTheNormalisedRangeReachTheAlgorithmLimited)
{
    // The normalised value given to every parameter, and whether its plain value is the
    // range's maximum (else its minimum) once limited.
    const struct
    {
        float value;
        bool atMax;
    } cases[] = {
        {kInf, true}, {-kInf, false}, {kNaN, false}, {2.0f, true}, {-1.0f, false}, {1e30f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        PluginHost host;
        float plain[kNumUnduloHostParams];
        for (int32_t i = 0; i < kNumUnduloHostParams; ++i)
        {
            host.setParameter(i, c.value);
            plain[i] = c.atMax ? maxOf(i) : minOf(i);
        }
        EXPECT_TRUE(matchesLimitedAlgorithm(host, plain));
    }
}

TEST_F(BadInputTest, DamagedBankChunkReachesTheAlgorithmLimited)
{
    std::vector<unsigned char> bank = m_host.chunk(false);
    const float damaged[kNumUnduloProgramParams] = {kNaN, kInf, -kInf, 1e30f, -5.0f, 7.0f};
    for (int32_t i = 0; i < kNumUnduloProgramParams; ++i)
        writeBigEndianFloat(&bank[valueOffset(UnduloParameter(i))], damaged[i]);
    EXPECT_EQ(m_host.dispatch(effSetChunk, 0, kUnduloBankSize, bank.data()), 0);
    EXPECT_TRUE(std::isnan(m_host.getParameter(kParamLfoShape)));
    const float plain[kNumUnduloHostParams] = {minOf(kParamLfoShape), maxOf(kParamLfoRate),
                                               minOf(kParamLfoDepth), maxOf(kParamWet),
                                               minOf(kParamBlend),    maxOf(kParamDelay)};
    EXPECT_TRUE(matchesLimitedAlgorithm(m_host, plain));
}
