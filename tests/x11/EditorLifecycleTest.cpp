// Opening and closing the editor window many times, two editors at once, and the ways a window
// can end early: the host destroying its window first, the display server going away.
#include "X11Fixture.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace x11test
{
namespace
{
int openFileCount()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd"))
    {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

// Shared-memory segments that this process created and that still exist.
int ownSharedSegments()
{
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line); // the header
    int count = 0;
    while (std::getline(table, line))
    {
        std::istringstream fields(line);
        long key = 0, id = 0, perms = 0, size = 0, creator = 0;
        fields >> key >> id >> perms >> size >> creator;
        count += creator == getpid();
    }
    return count;
}

class EditorLifecycleTest : public X11Test
{
protected:
    xcb_window_t hostFor(LoadedEffect& effect, int x = 0)
    {
        return m_pDisplay->makeHostWindow(x, 0, effect.editorWidth(), effect.editorHeight());
    }
};

TEST_F(EditorLifecycleTest, AThousandOpenAndCloseCyclesLeaveNothingBehind)
{
    LoadedEffect effect;
    const xcb_window_t host = hostFor(effect);
    // One cycle first, so that what the libraries keep for good is there before counting.
    ASSERT_TRUE(effect.openEditor(host));
    effect.idle();
    effect.closeEditor();
    const int files = openFileCount();

    for (int cycle = 0; cycle < 1000; ++cycle)
    {
        ASSERT_TRUE(effect.openEditor(host)) << cycle;
        effect.idle();
        if (cycle == 0)
        {
            EXPECT_EQ(m_pDisplay->childrenOf(host).size(), 1u);
            EXPECT_EQ(ownSharedSegments(), 1);
            EXPECT_EQ(openFileCount(), files + 1); // the editor's own connection
        }
        effect.closeEditor();
    }
    m_pDisplay->sync();
    EXPECT_TRUE(m_pDisplay->childrenOf(host).empty());
    EXPECT_EQ(openFileCount(), files);
    // A segment goes once the server has detached it too, which it does in its own time.
    for (int wait = 0; wait < 200 && ownSharedSegments() > 0; ++wait)
        usleep(10000);
    EXPECT_EQ(ownSharedSegments(), 0);
}

TEST_F(EditorLifecycleTest, TwoEditorsSideBySideWorkApart)
{
    LoadedEffect left;
    LoadedEffect right;
    const xcb_window_t leftHost = hostFor(left, 0);
    const xcb_window_t rightHost = hostFor(right, 300);
    ASSERT_TRUE(left.openEditor(leftHost));
    ASSERT_TRUE(right.openEditor(rightHost));
    settle(left);
    settle(right);

    const ControlPlace triangle = placeOf("ShapeTriangle");
    m_pDisplay->click(300 + triangle.centreX(), triangle.centreY());
    settle(right);
    settle(left);
    EXPECT_FLOAT_EQ(right.getParameter(kParamLfoShape), 1.0f);
    EXPECT_FLOAT_EQ(left.getParameter(kParamLfoShape), 0.0f);
    EXPECT_TRUE(left.calls().empty());

    m_pDisplay->click(triangle.centreX(), triangle.centreY());
    settle(left);
    settle(right);
    EXPECT_FLOAT_EQ(left.getParameter(kParamLfoShape), 1.0f);

    left.closeEditor();
    right.closeEditor();
    m_pDisplay->sync();
    EXPECT_TRUE(m_pDisplay->childrenOf(leftHost).empty());
    EXPECT_TRUE(m_pDisplay->childrenOf(rightHost).empty());
}

TEST_F(EditorLifecycleTest, HostWindowDestroyedBeforeCloseEndsDrawingOnly)
{
    LoadedEffect effect;
    const xcb_window_t host = hostFor(effect);
    ASSERT_TRUE(effect.openEditor(host));
    settle(effect);
    m_pDisplay->destroyWindow(host);
    // The editor goes on without its window: changes, idles, and the close.
    effect.setParameter(kParamDelay, 0.5f);
    settle(effect);
    effect.closeEditor();

    // A new window works as before.
    const xcb_window_t again = hostFor(effect);
    ASSERT_TRUE(effect.openEditor(again));
    settle(effect);
    EXPECT_EQ(m_pDisplay->childrenOf(again).size(), 1u);
    const ControlPlace triangle = placeOf("ShapeTriangle");
    m_pDisplay->click(triangle.centreX(), triangle.centreY());
    settle(effect);
    EXPECT_FLOAT_EQ(effect.getParameter(kParamLfoShape), 1.0f);
    effect.closeEditor();
}

TEST_F(EditorLifecycleTest, ServerGoingAwayWhileOpenLeavesTheHostRunning)
{
    m_pDisplay->closeInput(); // no input needed; its connection is gone before counting
    LoadedEffect closedAtOnce;
    LoadedEffect idledOn;
    const int files = openFileCount();
    ASSERT_TRUE(closedAtOnce.openEditor(hostFor(closedAtOnce)));
    ASSERT_TRUE(idledOn.openEditor(hostFor(idledOn, 300)));
    settle(closedAtOnce);
    settle(idledOn);
    m_pServer->kill();

    // Closing writes its requests before anything has noticed the loss; drawing afterwards
    // finds the connection broken. No signal may end the process, nothing may stay open.
    closedAtOnce.setParameter(kParamDelay, 0.25f);
    closedAtOnce.closeEditor();
    for (int i = 0; i < 20; ++i)
    {
        idledOn.setParameter(kParamDelay, float(i) / 20.0f);
        idledOn.idle();
    }
    idledOn.closeEditor();
    EXPECT_EQ(openFileCount(), files);
    EXPECT_NEAR(idledOn.getParameter(kParamDelay), 0.95f, delayNormalized(0.05f));
}

} // namespace
} // namespace x11test
