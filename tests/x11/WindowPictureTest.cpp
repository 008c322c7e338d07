// What the window shows, read back from the server, is the frame's canvas pixel for pixel: after
// opening, after a parameter change from another thread and after a redraw of one control.
#include "X11Fixture.h"

#include "editor/CEditorBasis.h"
#include "module/ProductWiring.h"
#include "tests/support/CanvasPixels.h"
#include "toolkit/CCanvas.h"
#include "toolkit/CFrame.h"
#include "toolkit/CFrameWindow.h"

#include <thread>

namespace x11test
{
namespace
{
class WindowPictureTest : public X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        m_pPlugin = std::make_unique<UnduloPlugIn>(testhost::recordingHost, makeUnduloEditor);
        m_pPlugin->setup();
        m_pEditor = dynamic_cast<CEditorBasis*>(m_pPlugin->getEditor());
        ASSERT_NE(m_pEditor, nullptr);
    }
    void TearDown() override
    {
        if (m_pEditor && m_pEditor->getFrame())
            m_pEditor->close();
    }

    std::vector<std::uint8_t> canvasRgb() const
    {
        return testhost::canvasRgb(m_pEditor->getFrame()->getCanvas());
    }

    // The window catches up with the canvas within a few idles (the editor's requests travel
    // on a connection of its own).
    ::testing::AssertionResult windowShowsCanvas()
    {
        CFrame* frame = m_pEditor->getFrame();
        const xcb_window_t window = xcb_window_t(frame->getPlatformWindow()->getNativeHandle());
        const CCanvas& canvas = frame->getCanvas();
        std::vector<std::uint8_t> shown;
        for (int attempt = 0; attempt < 200; ++attempt)
        {
            m_pEditor->idle();
            shown = m_pDisplay->readPixels(window, canvas.getWidth(), canvas.getHeight());
            if (shown == canvasRgb())
                return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const std::vector<std::uint8_t> expected = canvasRgb();
        std::size_t differing = 0;
        for (std::size_t i = 0; i < expected.size() && i < shown.size(); ++i)
            differing += expected[i] != shown[i];
        return ::testing::AssertionFailure() << differing << " of " << expected.size()
                                             << " bytes differ (read " << shown.size() << ")";
    }

    std::unique_ptr<UnduloPlugIn> m_pPlugin;
    CEditorBasis* m_pEditor = nullptr;
};

TEST_F(WindowPictureTest, WindowEqualsCanvasAfterOpenHostChangeAndPartialRedraw)
{
    const xcb_window_t host = m_pDisplay->makeHostWindow(0, 0, 300, 300);
    ASSERT_TRUE(m_pEditor->open(reinterpret_cast<void*>(std::uintptr_t(host))));
    CFrame* frame = m_pEditor->getFrame();
    ASSERT_NE(frame->getPlatformWindow(), nullptr);
    EXPECT_EQ(m_pDisplay->childrenOf(host).size(), 1u);
    EXPECT_TRUE(windowShowsCanvas()) << "after open";

    // From a host thread: the editor picks the change up in its idle.
    std::thread([this] { m_pPlugin->setParameter(kParamDelay, 0.8f); }).join();
    const std::int32_t passes = frame->getDrawPassCount();
    EXPECT_TRUE(windowShowsCanvas()) << "after a host-thread change";
    EXPECT_GT(frame->getDrawPassCount(), passes);

    // One parameter redrawn: only the depth's knob and value box go out.
    m_pPlugin->setParameter(kParamLfoDepth, 0.1f);
    m_pEditor->idle();
    EXPECT_EQ(frame->getLastUpdateAreaCount(), 2);
    EXPECT_TRUE(windowShowsCanvas()) << "after a partial redraw";

    // Hidden and shown again, the server has lost the picture: exposes bring it back.
    const std::int32_t passesBeforeExpose = frame->getDrawPassCount();
    xcb_unmap_window(m_pDisplay->connection(), host);
    xcb_map_window(m_pDisplay->connection(), host);
    m_pDisplay->sync();
    EXPECT_TRUE(windowShowsCanvas()) << "after an expose";
    EXPECT_EQ(frame->getDrawPassCount(), passesBeforeExpose); // shown again, not redrawn
}

} // namespace
} // namespace x11test
