// undulo-host preset and --preset: VST 2.x .fxp and .fxb files of parameter lists, saved,
// loaded back and refused when they are for another plug-in or damaged.
#include "tests/host/HostRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
// Saves a test plug-in's settings through the host's preset command, checks the bytes at fixed
// offsets, and feeds them, whole or altered, back through --preset. The offsets follow a
// big-endian layout: a program is a 56-byte header and one four-byte float per parameter, a bank
// is a 156-byte header and whole programs. With two parameters and two programs that makes 64 and
// 284 bytes. Apart from the plain text case, the damaged files start from one the host saved
// itself, so each differs from a loadable file by a known change.
class HostPresets : public ::testing::Test
{
protected:
    // Returns the bytes the host wrote. The checks are EXPECT because a gtest ASSERT needs a
    // function returning void, so after a failed run the caller still goes on.
    std::string save(const std::string& name, const std::vector<std::string>& options)
    {
        std::vector<std::string> args = {"preset", TEST_STEREO_PLUGIN, m_folder / name};
        args.insert(args.end(), options.begin(), options.end());
        const HostResult result = runHost(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        return readFile(m_folder / name);
    }

    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_folder / name, std::ios::binary) << bytes;
    }

    TempFolder m_folder;
};

uint32_t bigEndian(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    // The cast to unsigned char stops a byte of 0x80 or more from being sign-extended over the
    // higher bits. The bytes 00 00 00 38 give 0x38, or 56.
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

void putBigEndian(std::string& bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
}
} // namespace

TEST_F(HostPresets, SavedFilesLoadBackToTheSameFile)
{
    const std::vector<std::string> settings = {"--program", "crossed", "--param", "Level=0.8%n"};
    const std::string program = save("a.fxp", settings);
    ASSERT_EQ(program.size(), 56u + 2 * 4);
    EXPECT_EQ(program.substr(0, 4), "CcnK");
    // The size field leaves out the first eight bytes, the magic and the field itself: 64 - 8 =
    // 56.
    EXPECT_EQ(bigEndian(program, 4), program.size() - 8);
    EXPECT_EQ(program.substr(8, 4), "FxCk");
    EXPECT_EQ(program.substr(16, 4), "TStr");
    EXPECT_EQ(program.substr(28, 8), std::string("Crossed\0", 8));
    EXPECT_EQ(save("b.fxp", {"--preset", m_folder / "a.fxp"}), program);

    const std::string bank = save("a.fxb", settings);
    ASSERT_EQ(bank.size(), 156u + 2 * program.size());
    EXPECT_EQ(bank.substr(8, 4), "FxBk");
    EXPECT_EQ(bigEndian(bank, 12), 2u); // with the current program
    // The current program counts from 0, so 1 is the second one, which starts at 156 + 64 = 220.
    // It must equal the program file saved with the same settings.
    EXPECT_EQ(bigEndian(bank, 28), 1u);
    EXPECT_EQ(bank.substr(156 + program.size()), program);
    EXPECT_EQ(save("b.fxb", {"--preset", m_folder / "a.fxb"}), bank);

    // process --preset renders as the settings themselves do.
    writeAudio(m_folder / "in.wav", makeSignal(600, 2, 44100));
    std::vector<std::string> direct = {"process", TEST_STEREO_PLUGIN, m_folder / "in.wav",
                                       m_folder / "direct.wav"};
    direct.insert(direct.end(), settings.begin(), settings.end());
    ASSERT_EQ(runHost(direct).exitCode, 0);
    // The direct run used the program crossed, so the bank must also bring back which program is
    // current, not only the parameter lists.
    for (const char* preset : {"a.fxp", "a.fxb"})
    {
        SCOPED_TRACE(preset);
        const HostResult result = runHost({"process", TEST_STEREO_PLUGIN, m_folder / "in.wav",
                                           m_folder / "loaded.wav", "--preset", m_folder / preset});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(readAudio(m_folder / "loaded.wav") == readAudio(m_folder / "direct.wav"));
    }
}

TEST_F(HostPresets, ForeignAndDamagedFilesAreRefusedAndChangeNothing)
{
    const std::string program = save("good.fxp", {});
    const std::string bank = save("good.fxb", {});
    std::string foreign = program;
    foreign[19] = 'X';
    std::string foreignInBank = bank;
    foreignInBank[156 + program.size() + 19] = 'X'; // the second program's ID
    std::string tooBig = program;
    putBigEndian(tooBig, 4, static_cast<uint32_t>(program.size()));
    // A third parameter is really present and the size field is corrected to 68 - 8 = 60, so only
    // the count disagrees with the plug-in.
    std::string moreParams = program + std::string(4, '\0');
    putBigEndian(moreParams, 4, static_cast<uint32_t>(moreParams.size() - 8));
    putBigEndian(moreParams, 24, 3);
    // The bank's own size field is corrected to 280 - 8 = 272, which leaves the damage inside: the
    // second program still claims 56 bytes after its first eight, and 52 remain.
    std::string shortBank = bank.substr(0, bank.size() - 4);
    putBigEndian(shortBank, 4, static_cast<uint32_t>(shortBank.size() - 8));
    // An FPCh program holds a chunk length and the chunk where a list has its floats. The zero
    // bytes keep the total at 64, so the copied size field still fits.
    std::string chunk = program.substr(0, 56) + std::string(8, '\0');
    chunk.replace(8, 4, "FPCh");
    std::string unknown = program;
    unknown.replace(8, 4, "Junk");
    std::string morePrograms = bank;
    putBigEndian(morePrograms, 24, 3);
    // Parameter values outside 0 to 1 (the second parameter of a program, the first of a
    // bank's second program): a quiet NaN, infinity, above 1, below 0.
    const auto withValue = [](std::string bytes, size_t offset, uint32_t bits)
    {
        putBigEndian(bytes, offset, bits);
        return bytes;
    };
    // Floats start 56 bytes into a program, so parameter 0 of the bank's second program is at 220
    // + 56 = 276, and parameter 1 of a lone program at 60.
    const size_t nSecondProgram = 156 + program.size();
    const struct
    {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"foreign.fxp", foreign, "is for the plug-in with ID 'TStX', not for this one ('TStr')"},
        {"foreign.fxb", foreignInBank, "is for the plug-in with ID 'TStX'"},
        {"size.fxp", tooBig, "is damaged: its size field says 64 bytes, the file holds 56"},
        {"params.fxp", moreParams, "holds 3 parameters; the plug-in has 2"},
        {"short.fxb", shortBank, "is damaged: a program's size does not fit the file"},
        {"chunk.fxp", chunk, "holds an opaque chunk; the plug-in keeps no chunks"},
        {"unknown.fxp", unknown, "is damaged: it is of the unknown kind 'Junk'"},
        {"programs.fxb", morePrograms, "holds 3 programs; the plug-in has 2"},
        {"text.fxp", "not a preset", "is not a VST 2.x preset file"},
        {"nan.fxp", withValue(program, 60, 0x7fc00000u),
         "is damaged: parameter 1 holds nan, outside 0 to 1"},
        {"inf.fxb", withValue(bank, nSecondProgram + 56, 0x7f800000u),
         "is damaged: parameter 0 holds inf, outside 0 to 1"},
        {"above.fxp", withValue(program, 56, 0x3f800001u), "parameter 0 holds 1.0000001"},
        {"below.fxp", withValue(program, 60, 0xbf000000u), "parameter 1 holds -0.5, outside"},
    };
    writeAudio(m_folder / "in.wav", makeSignal(100, 2, 44100));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        write(c.name, c.bytes);
        const HostResult process = runHost({"process", TEST_STEREO_PLUGIN, m_folder / "in.wav",
                                            m_folder / "out.wav", "--preset", m_folder / c.name});
        EXPECT_EQ(process.exitCode, 1);
        EXPECT_NE(process.err.find(c.message), std::string::npos) << process.err;
        // The cases share this name and nothing deletes it, so an out.wav left by one case would
        // fail the later ones too.
        EXPECT_FALSE(std::filesystem::exists(m_folder / "out.wav"));
        // Loaded into the preset command: the file it would save is not written either.
        const HostResult again = runHost(
            {"preset", TEST_STEREO_PLUGIN, m_folder / "good.fxb", "--preset", m_folder / c.name});
        EXPECT_EQ(again.exitCode, 1);
        EXPECT_EQ(readFile(m_folder / "good.fxb"), bank);
    }
    const HostResult wrongName = runHost({"preset", TEST_STEREO_PLUGIN, m_folder / "x.preset"});
    EXPECT_EQ(wrongName.exitCode, 2);
    EXPECT_NE(wrongName.err.find("OUT must end in .fxp (one program) or .fxb (a bank)"),
              std::string::npos);
}

TEST_F(HostPresets, LongProgramNamesAreCutToThePluginsLimit)
{
    // The file's field holds 27 characters and its NUL; a plug-in's name holds 23 and its NUL.
    std::string program = save("good.fxp", {});
    const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0";
    // 28 bytes replace 28, so the length and the size field stay valid and only the name differs.
    program.replace(28, 28, longName + '\0');
    write("long.fxp", program);
    const HostResult result = runHost(
        {"preset", TEST_STEREO_PLUGIN, m_folder / "saved.fxp", "--preset", m_folder / "long.fxp"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // A to W are the 23 characters kept; the other five bytes must be zero, with no cut-off letter
    // left in the field.
    EXPECT_EQ(readFile(m_folder / "saved.fxp").substr(28, 28),
              longName.substr(0, 23) + std::string(5, '\0'));
}
