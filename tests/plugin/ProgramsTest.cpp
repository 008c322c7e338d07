/*
 * Checks how programs travel between the factory text, the stored bank, the current parameters and
 * the chunks exchanged with the host. A bank is a row of equal records, each with big-endian
 * normalised floats followed by a name field. Reading a chunk first stores the current parameters
 * into the current record, and writing one reloads the current program, so the tests compare bytes
 * and parameters on both sides of these calls. Two tests use an effect or a text of their own, for
 * the factory data and for a text of the wrong length.
 */
#include "tests/plugin/TestEffect.h"
#include "tests/support/FactoryPrograms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Asks for the whole bank and copies it, so that a snapshot stays as it was when later calls
// change the effect's programs. The call itself writes the current parameters into the current
// record.
std::vector<unsigned char> bankOf(CPluginBasis& effect)
{
    void* data = nullptr;
    const int32_t size = effect.getChunk(&data, false);
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

std::string programName(CPluginBasis& effect)
{
    char name[512] = {};
    effect.getProgramName(name);
    return name;
}

class ProgramsTest : public ::testing::Test
{
protected:
    void SetUp() override { m_effect.setup(); }
    TestEffect m_effect;
};
} // namespace

TEST(FactoryBank, TextDecodesToTheFactoryTable)
{
    const std::string text = unduloFactoryBankText();
    // Two hexadecimal digits make one byte. The length has to be right before the loop below cuts
    // out pairs; byte 5, for example, is read from characters 10 and 11.
    ASSERT_EQ(text.size(), 2u * kUnduloBankSize);
    for (char c : text)
        ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << c;
    std::vector<unsigned char> bytes(kUnduloBankSize);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(std::stoi(text.substr(2 * i, 2), nullptr, 16));
    for (int p = 0; p < kNumUnduloPrograms; ++p)
    {
        const unsigned char* record = bytes.data() + recordOffset(p);
        // Exact comparison is right here: the floats are only decoded from their bytes and never
        // pass through a parameter's range.
        for (int i = 0; i < kNumUnduloProgramParams; ++i)
            EXPECT_EQ(readBigEndianFloat(record + valueOffset(UnduloParameter(i))),
                      kFactoryPrograms[p].values[i])
                << p << "/" << i;
        EXPECT_STREQ(reinterpret_cast<const char*>(record + kProgramNameOffset),
                     kFactoryPrograms[p].name);
    }
}

TEST_F(ProgramsTest, SetUpLoadsTheFactoryBankAndProgramZero)
{
    const std::vector<unsigned char> bank = bankOf(m_effect);
    ASSERT_EQ(bank.size(), size_t(kUnduloBankSize));
    // The current program is stored again from the parameters, which may move a value by a
    // rounding step; the others are the factory bytes.
    for (int i = 0; i < kNumUnduloProgramParams; ++i)
        EXPECT_FLOAT_EQ(readBigEndianFloat(&bank[valueOffset(UnduloParameter(i))]),
                        kFactoryPrograms[0].values[i]);
    // Compared from program 0's name to the end of the bank, which leaves out just the six values
    // that were stored again.
    const std::vector<unsigned char> factory = factoryBankBytes();
    EXPECT_EQ(std::memcmp(&bank[kProgramNameOffset], &factory[kProgramNameOffset],
                          kUnduloBankSize - kProgramNameOffset),
              0);
    EXPECT_EQ(std::memcmp(&bank[recordOffset(4) + kProgramNameOffset], "warm\0", 5), 0);
    EXPECT_EQ(programName(m_effect), "basic");
    EXPECT_EQ(m_effect.getProgram(), 0);
    // Program 0's values are the current parameters: 11.9 ms of delay, wet 40 %.
    EXPECT_FLOAT_EQ(m_effect.getStore()->getValue(kParamDelay), 11.9f);
    EXPECT_FLOAT_EQ(m_effect.getStore()->getValue(kParamWet), 40.0f);

    m_effect.setProgram(8);
    EXPECT_EQ(programName(m_effect), "goblin voice");
    m_effect.setProgram(2);
    void* data = nullptr;
    ASSERT_EQ(m_effect.getChunk(&data, true), kUnduloProgramSize);
    const auto* record = static_cast<const unsigned char*>(data);
    // 3F 80 00 00 is 1.0f with its highest byte first, so this pins the byte order of the chunk as
    // well as the first value of program 2.
    EXPECT_EQ(record[0], 0x3F);
    EXPECT_EQ(record[1], 0x80);
    EXPECT_EQ(record[2], 0x00);
    EXPECT_EQ(record[3], 0x00);
}

TEST_F(ProgramsTest, EditsReachOnlyTheCurrentRecordWhenStored)
{
    // Taken through getChunk() too, so program 0's values have already been stored from the
    // parameters once and any rounding is the same in both snapshots.
    const std::vector<unsigned char> before = bankOf(m_effect);
    m_effect.setParameter(kParamWet, 0.75f);
    const std::vector<unsigned char> after = bankOf(m_effect);
    EXPECT_EQ(readBigEndianFloat(&after[valueOffset(kParamWet)]), 0.75f);
    // From blend onwards: the values behind wet, program 0's name and all later records must be
    // byte for byte the same.
    const int32_t rest = valueOffset(kParamBlend);
    EXPECT_EQ(std::memcmp(&before[rest], &after[rest], kUnduloBankSize - rest), 0);

    m_effect.setProgram(5);
    EXPECT_EQ(m_effect.getParameter(kParamWet), 0.88f);
    m_effect.setProgram(0);
    EXPECT_EQ(m_effect.getParameter(kParamWet), 0.75f);
}

TEST_F(ProgramsTest, BankChunkReplacesEveryProgramAndReloadsTheCurrentOne)
{
    // Selecting program 3 beforehand makes the reload visible: its record carries 0.1 * 3 = 0.3
    // and the name "new 3". Depth is a good probe because it has no step to snap to.
    m_effect.setProgram(3);
    std::vector<unsigned char> bank(kUnduloBankSize, 0);
    for (int p = 0; p < kNumUnduloPrograms; ++p)
    {
        for (int i = 0; i < kNumUnduloProgramParams; ++i)
            writeBigEndianFloat(&bank[recordOffset(p) + valueOffset(UnduloParameter(i))],
                                0.1f * static_cast<float>(p));
        std::snprintf(reinterpret_cast<char*>(&bank[recordOffset(p) + kProgramNameOffset]),
                      kProgramNameSize, "new %d", p);
    }
    EXPECT_EQ(m_effect.setChunk(bank.data(), kUnduloBankSize, false), 0);
    EXPECT_FLOAT_EQ(m_effect.getParameter(kParamLfoDepth), 0.3f);
    EXPECT_EQ(programName(m_effect), "new 3");
    m_effect.setProgram(9);
    EXPECT_EQ(programName(m_effect), "new 9");
}

TEST_F(ProgramsTest, ShortLongAndInvalidChunks)
{
    const std::vector<unsigned char> factory = bankOf(m_effect);

    // A short chunk replaces record 0 and the first three values of record 1.
    const int32_t shortSize = recordOffset(1) + valueOffset(kParamWet);
    std::vector<unsigned char> shortChunk(shortSize, 0);
    writeBigEndianFloat(&shortChunk[valueOffset(kParamLfoDepth)], 0.25f);
    std::memcpy(&shortChunk[kProgramNameOffset], "short", 6);
    m_effect.setChunk(shortChunk.data(), shortSize, false);
    EXPECT_EQ(m_effect.getParameter(kParamLfoDepth), 0.25f);
    std::vector<unsigned char> bank = bankOf(m_effect);
    EXPECT_EQ(
        std::memcmp(&bank[recordOffset(1)], &shortChunk[recordOffset(1)], valueOffset(kParamWet)),
        0);
    // Everything behind the end of the short chunk keeps its earlier bytes.
    EXPECT_EQ(std::memcmp(&bank[shortSize], &factory[shortSize], kUnduloBankSize - shortSize), 0);

    // A chunk longer than its target copies only the target's size.
    std::vector<unsigned char> longChunk(2000, 0);
    std::memcpy(&longChunk[kProgramNameOffset], "long", 5);
    // A marker directly behind the last byte that may be copied; the bank must keep its size and
    // ignore it.
    writeBigEndianFloat(&longChunk[kUnduloBankSize], 123.0f);
    m_effect.setChunk(longChunk.data(), 2000, false);
    bank = bankOf(m_effect);
    ASSERT_EQ(bank.size(), size_t(kUnduloBankSize));
    EXPECT_EQ(programName(m_effect), "long");
    m_effect.setProgram(1);
    // Taken after program 1 became current, so that the snapshot already holds its values as
    // stored from the parameters.
    const std::vector<unsigned char> beforeProgram = bankOf(m_effect);
    std::vector<unsigned char> longProgram(200, 0x11);
    writeBigEndianFloat(&longProgram[valueOffset(kParamLfoShape)], 1.0f);
    m_effect.setChunk(longProgram.data(), 200, true);
    EXPECT_EQ(m_effect.getParameter(kParamLfoShape), 1.0f);
    bank = bankOf(m_effect);
    EXPECT_EQ(std::memcmp(&bank[0], &beforeProgram[0], kUnduloProgramSize), 0);
    // Only the name of record 1 is compared with the chunk, because getChunk() has written its
    // values again from the parameters. The records before and after it must not have moved.
    EXPECT_EQ(std::memcmp(&bank[recordOffset(1) + kProgramNameOffset],
                          &longProgram[kProgramNameOffset], kProgramNameSize),
              0);
    EXPECT_EQ(std::memcmp(&bank[recordOffset(2)], &beforeProgram[recordOffset(2)],
                          kUnduloBankSize - recordOffset(2)),
              0);

    // Null data or a negative size change nothing and load nothing.
    m_effect.setParameter(kParamBlend, 0.125f);
    EXPECT_EQ(m_effect.setChunk(nullptr, kUnduloBankSize, false), 0);
    EXPECT_EQ(m_effect.setChunk(longChunk.data(), -1, false), 0);
    EXPECT_EQ(m_effect.getParameter(kParamBlend), 0.125f);
    EXPECT_EQ(m_effect.getChunk(nullptr, false), 0);
}

TEST_F(ProgramsTest, ProgramNamesAreBoundedByTheirField)
{
    const std::string longName(100, 'x');
    m_effect.setProgramName(longName.c_str());
    // 63 characters of the 100 are kept, and a null name leaves the current one alone.
    EXPECT_EQ(programName(m_effect), std::string(63, 'x'));
    m_effect.setProgramName(nullptr);
    EXPECT_EQ(programName(m_effect), std::string(63, 'x'));

    // A chunk whose name field has no terminator still gives at most 63 characters.
    std::vector<unsigned char> record(kUnduloProgramSize, 'y');
    m_effect.setChunk(record.data(), kUnduloProgramSize, true);
    EXPECT_EQ(programName(m_effect), std::string(63, 'y'));

    char name[8] = "keep";
    // The index is one past the last program; the old text must be replaced by an empty string.
    m_effect.getProgramNameAt(name, kNumUnduloPrograms);
    EXPECT_STREQ(name, "");
}

TEST(FactoryBank, WrongLengthLeavesTheInitialPrograms)
{
    // Four characters instead of two per bank byte, so the text is not taken and setup() leaves
    // the initial programs, named from "Init 1" upwards with default values.
    TestEffect effect("00FF");
    effect.setup();
    for (int p = 0; p < kNumUnduloPrograms; ++p)
    {
        effect.setProgram(p);
        char name[64] = {};
        effect.getProgramName(name);
        EXPECT_EQ(std::string(name), "Init " + std::to_string(p + 1));
        EXPECT_FLOAT_EQ(effect.getStore()->getValue(kParamDelay), 11.9f); // the default
    }
}

TEST(ByteOrder, SwapsWholeWordsOnly)
{
    TestEffect effect;
    uint32_t value = 0x11223344;
    effect.swapBytes(value);
    EXPECT_EQ(value, 0x44332211u);
    unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Eight bytes are two words, and each is reversed within itself; the words keep their places.
    effect.swapBytesArray(bytes, 8);
    const unsigned char swapped[8] = {4, 3, 2, 1, 8, 7, 6, 5};
    EXPECT_EQ(std::memcmp(bytes, swapped, 8), 0);
    // Six is not a multiple of four, so the call does nothing at all. Swapping just the first word
    // would have brought back 1, 2, 3, 4.
    effect.swapBytesArray(bytes, 6);
    EXPECT_EQ(std::memcmp(bytes, swapped, 8), 0);
}
