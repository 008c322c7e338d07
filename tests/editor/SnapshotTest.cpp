// The snapshot tool writes the very picture that the open window shows.
#include "EditorFixture.h"

#include "toolkit/CBitmap.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace editortest;

TEST_F(EditorTest, SnapshotToolSavesTheWindowAsItIsDrawn)
{
    const std::string path = ::testing::TempDir() + "editor-snapshot-test.png";
    // A picture left by an earlier run must go first, or the load below could succeed on a stale
    // file.
    std::remove(path.c_str());
    const std::string command = std::string(UNDULO_EDITOR_SNAPSHOT) + " " + path + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    CBitmap* picture = CBitmap::fromFile(path);
    ASSERT_TRUE(picture->isLoaded());
    EXPECT_EQ(picture->getWidth(), 189);
    EXPECT_EQ(picture->getHeight(), 250);

    CFrame* frame = open();
    m_pEditor->idle();
    // Mismatches are counted and checked once, so a broken drawing reports one number instead of
    // up to 189 * 250 = 47250 failed expectations.
    int differing = 0;
    for (int y = 0; y < 250; ++y)
    {
        for (int x = 0; x < 189; ++x)
        {
            if (!(picture->getPixel(x, y) == frame->getCanvas().getPixel(x, y)))
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    picture->forget();
    std::remove(path.c_str());
}
