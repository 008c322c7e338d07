/*
 * Tests program selection, program names and the saving and loading of chunks. A chunk holds
 * either the whole bank or the current program, and the tests compare its bytes with the factory
 * data or with another chunk. Edits are made to the live parameters of the current program, while
 * the bank keeps a stored record for each program. Several checks depend on when one is copied to
 * the other: taking a bank chunk stores the current program, and loading a chunk reloads it.
 */
#include "tests/e2e/PluginHost.h"
#include "tests/support/FactoryPrograms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class HostProgramsTest : public ::testing::Test
{
protected:
    PluginHost m_host;
};
} // namespace

TEST_F(HostProgramsTest, FactoryBankAfterSetUp)
{
    const std::vector<unsigned char> bank = m_host.chunk(false);
    ASSERT_EQ(bank.size(), size_t(kUnduloBankSize));
    // Program 0 is current: it is stored again from the parameters, which may move a value by
    // a rounding step. Everything else is the factory bytes.
    const std::vector<unsigned char> factory = factoryBankBytes();
    // Program 0's values are compared as floats because the bytes may differ slightly, and they
    // are read as big-endian, the byte order of the chunk.
    for (int i = 0; i < kNumUnduloProgramParams; ++i)
        EXPECT_FLOAT_EQ(readBigEndianFloat(&bank[valueOffset(UnduloParameter(i))]),
                        kFactoryPrograms[0].values[i]);
    // From program 0's name to the end of the bank the bytes must match exactly, which covers the
    // other programs completely.
    EXPECT_EQ(std::memcmp(&bank[kProgramNameOffset], &factory[kProgramNameOffset],
                          kUnduloBankSize - kProgramNameOffset),
              0);
}

TEST_F(HostProgramsTest, SelectionAndNames)
{
    for (int32_t p = 0; p < kNumUnduloPrograms; ++p)
    {
        EXPECT_EQ(m_host.dispatch(effSetProgram, 0, p), 0);
        EXPECT_EQ(m_host.dispatch(effGetProgram), p);
        EXPECT_EQ(m_host.text(effGetProgramName), kFactoryPrograms[p].name);
        for (int32_t i = 0; i < kNumUnduloProgramParams; ++i)
            EXPECT_FLOAT_EQ(m_host.getParameter(i), kFactoryPrograms[p].values[i]) << p << i;
    }
    // Program 3 is selected first so that an ignored request can be told from a fall back to 0.
    // The value 1 << 40 has its low 32 bits clear, so cutting it to 32 bits before the range check
    // would select program 0.
    m_host.dispatch(effSetProgram, 0, 3);
    for (intptr_t bad : {intptr_t(kNumUnduloPrograms), intptr_t(-1), intptr_t(1) << 40})
    {
        m_host.dispatch(effSetProgram, 0, bad);
        EXPECT_EQ(m_host.dispatch(effGetProgram), 3);
    }

    // Names are kept to 63 characters and cut to the host's 24 bytes.
    char name[128];
    std::memset(name, 'n', sizeof(name));
    name[127] = 0;
    m_host.dispatch(effSetProgramName, 0, 0, name);
    char out[64];
    // Of the 127 characters given, the host gets 23 and a terminator, so index 24 must keep its
    // fill.
    std::memset(out, 'x', sizeof(out));
    m_host.dispatch(effGetProgramName, 0, 0, out);
    EXPECT_EQ(std::string(out), std::string(23, 'n'));
    EXPECT_EQ(out[24], 'x');
    // The saved record still has 63 characters, so the cut to 24 bytes applies to the host's copy
    // and not to the stored name.
    const std::vector<unsigned char> record = m_host.chunk(true);
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(&record[kProgramNameOffset])), 63u);
}

TEST_F(HostProgramsTest, ChunksRestoreTheBankAndOneProgram)
{
    m_host.dispatch(effSetProgram, 0, 6);
    const std::vector<unsigned char> savedBank = m_host.chunk(false);
    const std::vector<unsigned char> savedProgram = m_host.chunk(true);
    ASSERT_EQ(savedProgram.size(), size_t(kUnduloProgramSize));
    // A program chunk has the same layout as that program's record in the bank.
    EXPECT_EQ(0, std::memcmp(savedProgram.data(), &savedBank[recordOffset(6)], kUnduloProgramSize));

    // Both a value and the name are changed, so the restore below has something to undo in each.
    m_host.setParameter(kParamLfoRate, 0.25f);
    m_host.dispatch(effSetProgramName, 0, 0, const_cast<char*>("changed"));
    // Index 1 loads one program into the current slot, here 6; index 0 loads a whole bank.
    EXPECT_EQ(m_host.dispatch(effSetChunk, 1, kUnduloProgramSize,
                              const_cast<unsigned char*>(savedProgram.data())),
              0);
    EXPECT_FLOAT_EQ(m_host.getParameter(kParamLfoRate), kFactoryPrograms[6].values[kParamLfoRate]);
    EXPECT_EQ(m_host.text(effGetProgramName), "swirl");

    // A whole bank from another instance, with every program changed.
    PluginHost other;
    // Each program gets its own depth, 0.00, 0.01 and so on, and the edit has to survive selecting
    // the next program to reach the bank.
    for (int32_t p = 0; p < kNumUnduloPrograms; ++p)
    {
        other.dispatch(effSetProgram, 0, p);
        other.setParameter(kParamLfoDepth, 0.01f * static_cast<float>(p));
    }
    const std::vector<unsigned char> otherBank = other.chunk(false);
    EXPECT_EQ(m_host.dispatch(effSetChunk, 0, kUnduloBankSize,
                              const_cast<unsigned char*>(otherBank.data())),
              0);
    // Loading a bank keeps the selection: program 6 is still current here, so its depth of 0.06
    // becomes the live value.
    EXPECT_FLOAT_EQ(m_host.getParameter(kParamLfoDepth), 0.06f);
    // Saving again must give identical bytes, even though program 6 is written back from the live
    // parameters.
    EXPECT_EQ(m_host.chunk(false), otherBank);
}

TEST_F(HostProgramsTest, ShortAndInvalidChunks)
{
    const std::vector<unsigned char> factory = m_host.chunk(false);
    // Four bytes set parameter 0 of program 0 and nothing else.
    const unsigned char shape[4] = {0x3F, 0x80, 0x00, 0x00};
    // The four bytes are 1.0 as a big-endian float. A chunk shorter than the bank is accepted and
    // overwrites just its own length.
    EXPECT_EQ(m_host.dispatch(effSetChunk, 0, 4, const_cast<unsigned char*>(shape)), 0);
    EXPECT_EQ(m_host.getParameter(kParamLfoShape), 1.0f);
    std::vector<unsigned char> bank = m_host.chunk(false);
    // The 876 bytes after the first value must be unchanged.
    EXPECT_EQ(std::memcmp(&bank[4], &factory[4], 876), 0);

    // Null data or a negative size: answered 0, nothing copied, nothing reloaded.
    m_host.setParameter(kParamWet, 0.5f);
    // The live 0.5 differs from the stored wet value, so a reload caused by either bad call would
    // show in the check below.
    EXPECT_EQ(m_host.dispatch(effSetChunk, 0, kUnduloBankSize, nullptr), 0);
    EXPECT_EQ(m_host.dispatch(effSetChunk, 0, -5, const_cast<unsigned char*>(factory.data())), 0);
    EXPECT_EQ(m_host.getParameter(kParamWet), 0.5f);
    EXPECT_EQ(m_host.dispatch(effGetChunk, 0, 0, nullptr), 0);

    // An empty chunk copies nothing but reloads the current program.
    EXPECT_EQ(m_host.dispatch(effSetChunk, 0, 0, const_cast<unsigned char*>(factory.data())), 0);
    // The edit to 0.5 existed only in the live parameters, so the reload brings back the stored
    // wet value of program 0.
    EXPECT_FLOAT_EQ(m_host.getParameter(kParamWet), 0.39999998f);
}
