// undulo-host list: the plug-ins in folders, each loaded in a child process, so that one that
// crashes or is no plug-in is reported and skipped.
#include "tests/host/HostRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// Sets an environment variable for the hosts this test starts, and puts it back afterwards.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old, m_bHad = true;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (m_bHad)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_bHad = false;
};

// A folder of plug-ins: two good ones (one in a subfolder), one whose entry point crashes, one
// library that is no plug-in, and files of other kinds.
void fillFolder(const TempFolder& folder)
{
    std::filesystem::create_directories(folder / "vst" / "sub");
    std::filesystem::copy_file(TEST_DELAY_PLUGIN, folder / "vst" / "delay.so");
    std::filesystem::copy_file(TEST_EDITOR_SIZE_PLUGIN, folder / "vst" / "sub" / "editor.so");
    std::filesystem::copy_file(TEST_CRASH_PLUGIN, folder / "vst" / "crash.so");
    std::filesystem::copy_file(TEST_NO_ENTRY_PLUGIN, folder / "vst" / "other.so");
    writeAudio(folder / "vst" / "sound.wav", makeSignal(10, 1, 44100));
    // The same library twice under two names is listed once.
    std::filesystem::create_symlink(folder / "vst" / "delay.so", folder / "vst" / "link.so");
}

const std::string kDelayEntry = "/vst/delay.so\n"
                                "  Name: Test Delay\n"
                                "  Vendor: Undulo Tests\n"
                                "  Unique ID: TDly (0x54446C79)\n"
                                "  Inputs: 1, outputs: 1\n"
                                "  Editor: no\n";
const std::string kEditorEntry = "/vst/sub/editor.so\n"
                                 "  Name: Resizing Editor\n"
                                 "  Vendor: (none)\n"
                                 "  Unique ID: TRsz (0x5452737A)\n"
                                 "  Inputs: 1, outputs: 1\n"
                                 "  Editor: yes\n";
} // namespace

TEST(HostList, ListsThePlugInsOfAFolderAndSkipsThoseThatCrashOrAreNone)
{
    TempFolder folder;
    fillFolder(folder);
    const std::string root = folder.path().string();
    const HostResult result = runHost({"list", folder / "vst"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              root + kDelayEntry + root + kEditorEntry + "2 plug-ins found, 2 skipped\n");
    EXPECT_NE(result.err.find("undulo-host: " + root + "/vst/crash.so: crashed while loading"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("undulo-host: " + root + "/vst/other.so: '" + root +
                              "/vst/other.so' is not a VST 2.x "
                              "plug-in: it exports neither VSTPluginMain nor main; skipped\n"),
              std::string::npos)
        << result.err;

    // A named folder that is none is a failure; the others are still listed.
    const HostResult missing = runHost({"list", folder / "none", folder / "vst" / "sub"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, root + kEditorEntry + "1 plug-in found\n");
    EXPECT_EQ(missing.err, "undulo-host: '" + root + "/none' is not a folder\n");
}

TEST(HostList, WithoutFoldersSearchesTheStandardOnes)
{
    TempFolder folder;
    fillFolder(folder);
    std::filesystem::create_directories(folder / "home" / ".vst");
    std::filesystem::copy_file(TEST_DELAY_PLUGIN, folder / "home" / ".vst" / "delay.so");
    const ScopedVariable home("HOME", folder / "home");
    const ScopedVariable vstPath("VST_PATH", (folder / "none").string() + ":" +
                                                 (folder / "vst" / "sub").string());
    const ScopedVariable lxvstPath("LXVST_PATH", "");
    const HostResult result = runHost({"list"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string root = folder.path().string();
    EXPECT_EQ(result.out.find(root + kEditorEntry), 0u) << result.out;
    EXPECT_NE(result.out.find(root + "/home/.vst/delay.so\n  Name: Test Delay\n"),
              std::string::npos)
        << result.out;
}
