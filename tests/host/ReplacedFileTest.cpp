// An output that replaces a file keeps the old file's data until it lets it go, so that the
// rename puts the output in place at once and the old data is freed beside other work.
#include "host/COutputFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
std::string contentsOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// How many of this process's open descriptors refer to the file numbered inode.
int openHandlesOf(ino_t inode)
{
    int nCount = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        struct stat status;
        if (::stat(entry.path().c_str(), &status) == 0 && status.st_ino == inode)
            ++nCount;
    }
    return nCount;
}
} // namespace

TEST(ReplacedFile, IsHeldPastTheRenameUntilReleasedOrTheOutputGoes)
{
    char pattern[] = "/tmp/undulo-replaced-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    const std::string target = (folder / "out.wav").string();

    for (const bool bReleased : {true, false})
    {
        std::ofstream(target, std::ios::binary) << "old";
        struct stat old;
        ASSERT_EQ(::stat(target.c_str(), &old), 0);
        {
            COutputFile output(target);
            ASSERT_TRUE(output.replacesFile());
            std::ofstream(output.getWritePath(), std::ios::binary) << "new";
            EXPECT_EQ(openHandlesOf(old.st_ino), 0);
            output.commit();
            EXPECT_EQ(contentsOf(target), "new");
            EXPECT_EQ(openHandlesOf(old.st_ino), 1) << "the replaced file is let go at once";
            if (bReleased)
            {
                output.releaseReplaced();
                EXPECT_EQ(openHandlesOf(old.st_ino), 0);
            }
        }
        EXPECT_EQ(openHandlesOf(old.st_ino), 0) << "the replaced file is held past its output";
    }
    std::filesystem::remove_all(folder);
}
