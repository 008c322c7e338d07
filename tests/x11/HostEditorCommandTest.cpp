// undulo-host editor: the plug-in's editor in a window of the host's own, what the editor
// automates printed as lines, closed by the window manager's request or Ctrl+C, and its
// picture saved for headless use.
#include "X11Fixture.h"

#include "editor/CEditorBasis.h"
#include "module/ProductWiring.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CCanvas.h"
#include "toolkit/CFrame.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace x11test
{
namespace
{
class HostEditorCommandTest : public X11Test
{
protected:
    void TearDown() override
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0)
            close(m_output);
        if (!m_errorPath.empty())
            std::remove(m_errorPath.c_str());
    }

    // Runs the editor command on plugin; standard error goes to errors(). With a fileSizeLimit
    // of 0 or more, every write past that many bytes fails (EFBIG).
    void start(const std::vector<std::string>& extra, const char* plugin = UNDULO_PLUGIN_PATH,
               long fileSizeLimit = -1)
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::vector<std::string> words = {UNDULO_HOST_PATH, "editor", plugin};
        words.insert(words.end(), extra.begin(), extra.end());
        m_errorPath = ::testing::TempDir() + "undulo-editor-errors-" + std::to_string(getpid());
        m_pid = fork();
        if (m_pid == 0)
        {
            dup2(fds[1], 1);
            const int errors = open(m_errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(errors, 2);
            close(fds[0]);
            if (fileSizeLimit >= 0)
            {
                signal(SIGXFSZ, SIG_IGN); // stays ignored across exec: the write fails instead
                const struct rlimit limit = {rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            std::vector<char*> argv;
            for (std::string& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        m_output = fds[0];
        fcntl(m_output, F_SETFL, O_NONBLOCK);
    }

    // What the host wrote on standard error.
    std::string errors()
    {
        std::ifstream file(m_errorPath);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // What the host printed so far.
    const std::string& output()
    {
        char buffer[4096];
        ssize_t n = 0;
        // The loop stops at the end of the stream (0) as well as at an empty pipe (-1). Text is
        // appended to what earlier calls read, so a line that arrives in two pieces is still found
        // whole.
        while ((n = read(m_output, buffer, sizeof(buffer))) > 0)
            m_text.append(buffer, std::size_t(n));
        return m_text;
    }

    // The host's top-level window, once it has shown the editor in it.
    xcb_window_t waitForWindow()
    {
        const xcb_window_t root =
            xcb_setup_roots_iterator(xcb_get_setup(m_pDisplay->connection())).data->root;
        for (int attempt = 0; attempt < 1000; ++attempt)
        {
            // Both levels have to be viewable: a top-level window that is mapped before the editor
            // has put its child inside would be too early to click on.
            for (xcb_window_t window : m_pDisplay->childrenOf(root))
                for (xcb_window_t child : m_pDisplay->childrenOf(window))
                    if (isViewable(window) && isViewable(child))
                        return window;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // No window has the id 0, so callers can assert on it.
        return 0;
    }

    // Mapped with every ancestor: only then does the server deliver input to it.
    bool isViewable(xcb_window_t window)
    {
        xcb_connection_t* c = m_pDisplay->connection();
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        // The reply is null if the window went away after the tree was queried; that counts as not
        // viewable, and the caller's next attempt looks again.
        const bool bViewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return bViewable;
    }

    // The exit code, or -1 when the host did not end within ten seconds.
    int waitForExit()
    {
        for (int attempt = 0; attempt < 1000; ++attempt)
        {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            {
                // Once reaped, the pid may be given to another process, so it is forgotten before
                // TearDown() could kill it.
                m_pid = -1;
                // Death by a signal is reported as shells do: SIGKILL (9) gives 137.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // m_pid is kept here, which leaves the child for TearDown() to kill.
        return -1;
    }

    // Empty when the atom or the property can't be had. The length is asked for in units of four
    // bytes, so 256 allows up to 1024 bytes; the value has no terminating zero and is copied by
    // its length.
    std::string propertyText(xcb_window_t window, const char* atomName)
    {
        xcb_connection_t* c = m_pDisplay->connection();
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(atomName)), atomName), nullptr);
        std::string text;
        if (!atom)
            return text;
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr);
        if (property)
            text.assign(static_cast<const char*>(xcb_get_property_value(property)),
                        std::size_t(xcb_get_property_value_length(property)));
        std::free(property);
        std::free(atom);
        return text;
    }

    // Plays the window manager's part: a WM_PROTOCOLS message carrying WM_DELETE_WINDOW asks the
    // program to close by itself, whereas destroying the window would take it away unasked.
    void askToClose(xcb_window_t window)
    {
        xcb_connection_t* c = m_pDisplay->connection();
        auto atom = [c](const char* name)
        {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
            const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
            return value;
        };
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        // With an empty event mask the server delivers the message to the client that created the
        // window, whatever events that client selected.
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        m_pDisplay->sync();
    }

    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_text;
    std::string m_errorPath;
};

std::string screenshotPath(const char* name)
{
    return ::testing::TempDir() + "undulo-" + name + "-" + std::to_string(getpid()) + ".png";
}

TEST_F(HostEditorCommandTest, PrintsWhatTheEditorAutomatesAndClosesOnTheWindowManagersRequest)
{
    start({"--program", "basic"});
    const xcb_window_t window = waitForWindow();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(propertyText(window, "WM_NAME"), "Undulo");

    // The window sits at the screen's corner (there is no window manager to move it).
    const ControlPlace triangle = placeOf("ShapeTriangle");
    m_pDisplay->click(triangle.centreX(), triangle.centreY());
    const ControlPlace knob = placeOf("KnobDelay");
    // A drag: press at the knob's centre, move 30 pixels up with the button held, release.
    m_pDisplay->moveTo(knob.centreX(), knob.centreY());
    m_pDisplay->button(1, true);
    m_pDisplay->moveTo(knob.centreX(), knob.centreY() - 30);
    m_pDisplay->button(1, false);
    // The host prints from its own process, so the test polls for up to about ten seconds. The
    // delay is changed last, so its line, ending in ms, is the one to wait for.
    for (int attempt = 0; attempt < 1000 && output().find(" ms\n") == std::string::npos; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(output().find("Shape = "), std::string::npos) << output();
    EXPECT_NE(output().find("Delay = "), std::string::npos) << output();
    EXPECT_NE(output().find(" ms\n"), std::string::npos) << output();

    askToClose(window);
    EXPECT_EQ(waitForExit(), 0);
}

TEST_F(HostEditorCommandTest, ControlCClosesTheEditor)
{
    start({});
    // The signal waits for the window, so that it meets a running editor and not a program still
    // starting.
    ASSERT_NE(waitForWindow(), 0u);
    kill(m_pid, SIGINT);
    // 128 + 2, the number of SIGINT.
    EXPECT_EQ(waitForExit(), 130);
}

TEST_F(HostEditorCommandTest, ScreenshotSavesTheWindowAndEnds)
{
    // The process id keeps test runs at the same time from sharing a file.
    const std::string path =
        ::testing::TempDir() + "undulo-editor-window-" + std::to_string(getpid()) + ".png";
    // A picture left from an earlier run would otherwise pass for a new one.
    std::remove(path.c_str());
    // Long enough after opening for the editor's first picture to have reached the server.
    start({"--screenshot", path, "--after", "600"});
    EXPECT_EQ(waitForExit(), 0);
    std::ifstream png(path, std::ios::binary);
    // A PNG starts with an 8-byte signature, then the 4-byte length and 4-byte type of its header
    // chunk, so the width is at byte 16 and the height at 20: 24 bytes hold both. The letters
    // "PNG" follow the signature's first byte.
    char header[24] = {};
    png.read(header, sizeof(header));
    ASSERT_TRUE(png.good());
    EXPECT_EQ(std::string(header + 1, 3), "PNG");
    // Width and height in the header: the editor's 189 × 250.
    auto bigEndian = [&header](int at)
    {
        // The step through uint8_t matters where char is signed: the height 250 is stored as 0, 0,
        // 0, 0xFA, and 0xFA widened directly would become -6 and fill the upper bits.
        return (std::uint32_t(std::uint8_t(header[at])) << 24) |
               (std::uint32_t(std::uint8_t(header[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(header[at + 2])) << 8) |
               std::uint32_t(std::uint8_t(header[at + 3]));
    };
    LoadedEffect effect;
    EXPECT_EQ(bigEndian(16), std::uint32_t(effect.editorWidth()));
    EXPECT_EQ(bigEndian(20), std::uint32_t(effect.editorHeight()));

    // The picture is the editor's own: the same pixels as a freshly opened editor draws.
    CBitmap* saved = CBitmap::fromFile(path);
    // This plug-in is built from the classes linked into the test, not loaded from the library,
    // which gives access to the frame's canvas.
    UnduloPlugIn plugin(testhost::recordingHost, makeUnduloEditor);
    plugin.setup();
    auto* editor = dynamic_cast<CEditorBasis*>(plugin.getEditor());
    ASSERT_NE(editor, nullptr);
    int inMemoryParent = 0;
    ASSERT_TRUE(editor->open(&inMemoryParent));
    editor->idle();
    const CCanvas& canvas = editor->getFrame()->getCanvas();
    // Equal sizes are asserted first because the loop below takes its bounds from the canvas and
    // reads both pictures with them.
    ASSERT_EQ(saved->getWidth(), canvas.getWidth());
    ASSERT_EQ(saved->getHeight(), canvas.getHeight());
    int differing = 0;
    for (int y = 0; y < canvas.getHeight(); ++y)
        for (int x = 0; x < canvas.getWidth(); ++x)
            differing += saved->getPixel(x, y) != canvas.getPixel(x, y);
    EXPECT_EQ(differing, 0) << "of " << canvas.getWidth() * canvas.getHeight() << " pixels";
    // `canvas` refers into the editor's frame, so the editor is closed after the last use of it.
    editor->close();
    saved->forget();
    std::remove(path.c_str());
}

TEST_F(HostEditorCommandTest, TheWindowTakesTheEditorsSizeOnceOpenAndFollowsItsResizes)
{
    // Both editors say 200 x 100 before they open and are 320 x 240 once open; the second
    // grows to 480 x 260 after a few idles and asks the host to follow.
    const struct
    {
        const char* plugin;
        int width;
        int height;
    } cases[] = {{TEST_EDITOR_SIZE_PLUGIN, 320, 240}, {TEST_EDITOR_GROWS_PLUGIN, 480, 260}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.plugin);
        const std::string path = screenshotPath("resized");
        std::remove(path.c_str());
        start({"--screenshot", path, "--after", "700"}, c.plugin);
        ASSERT_EQ(waitForExit(), 0) << errors();
        CBitmap* saved = CBitmap::fromFile(path);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->getWidth(), c.width);
        EXPECT_EQ(saved->getHeight(), c.height);
        // The editor's one colour reaches every corner: the window is no larger than it.
        for (const auto& corner : {std::pair<int, int>{0, 0},
                                   {c.width - 1, 0},
                                   {0, c.height - 1},
                                   {c.width - 1, c.height - 1}})
        {
            const CColor pixel = saved->getPixel(corner.first, corner.second);
            EXPECT_EQ(pixel.red, 0x20) << corner.first << "," << corner.second;
            EXPECT_EQ(pixel.green, 0x80) << corner.first << "," << corner.second;
            EXPECT_EQ(pixel.blue, 0xC0) << corner.first << "," << corner.second;
        }
        saved->forget();
        std::remove(path.c_str());
    }
}

TEST_F(HostEditorCommandTest, ALostDisplayIsAFailureThatSaysSo)
{
    const std::string path = screenshotPath("lost");
    std::remove(path.c_str());
    start({"--screenshot", path, "--after", "3000"});
    ASSERT_NE(waitForWindow(), 0u);
    m_pDisplay.reset();
    m_pServer->kill();
    EXPECT_EQ(waitForExit(), 1);
    EXPECT_EQ(errors(), "undulo-host: lost the connection to the X server\n");
    EXPECT_EQ(output(), "");
    EXPECT_FALSE(std::ifstream(path).good());
}

TEST_F(HostEditorCommandTest, AScreenshotThatCannotBeWrittenLeavesTheFileAsItWas)
{
    const std::filesystem::path folder =
        ::testing::TempDir() + "undulo-editor-keep-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    const std::filesystem::path path = folder / "keep.png";
    std::string before;
    for (int i = 0; i < 5000; ++i)
        before += char(i * 7);
    std::ofstream(path, std::ios::binary) << before;
    // Even a picture of one colour (the editor not drawn yet) is larger than the writes allowed:
    // over 200 bytes, its compressed rows alone 160; the limit leaves room for the message on
    // standard error (a file too).
    start({"--screenshot", path.string(), "--after", "0"}, UNDULO_PLUGIN_PATH, 150);
    EXPECT_EQ(waitForExit(), 1);
    EXPECT_EQ(errors().rfind("undulo-host: cannot write " + path.string(), 0), 0u) << errors();
    std::stringstream after;
    after << std::ifstream(path, std::ios::binary).rdbuf();
    EXPECT_TRUE(after.str() == before) << after.str().size() << " bytes";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace x11test
