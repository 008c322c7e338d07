// The editor as an LV2 UI in a real host: jalv.gtk3 (which embeds X11 UIs through suil) on a
// dummy JACK server under a private Xvfb. The editor is drawn inside jalv's window as the VST
// library draws it, and a click on Triangle reaches the shape port: jalv saves a preset of its
// port values, which holds the new shape.
#include "tests/lv2/VstReference.h"
#include "tests/x11/TestDisplay.h"
#include "tests/x11/XvfbServer.h"

#include <gtest/gtest.h>

#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace
{
using namespace std::chrono_literals;

// A child process with its own environment additions, in a process group of its own; the whole
// group is ended when it goes, so that a host stuck on its way out is not left behind.
class ChildProcess
{
public:
    ChildProcess(const std::vector<std::string>& args,
                 const std::vector<std::pair<std::string, std::string>>& environment,
                 const std::string& logFile)
    {
        m_pid = fork();
        if (m_pid != 0)
            return;
        setpgid(0, 0);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        FILE* log = std::fopen(logFile.c_str(), "w");
        if (log)
        {
            dup2(fileno(log), 1);
            dup2(fileno(log), 2);
        }
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    ~ChildProcess()
    {
        if (m_pid <= 0)
            return;
        kill(-m_pid, SIGTERM);
        for (int i = 0; i < 100 && waitpid(m_pid, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(20ms);
        // Whatever of the group is still there, the child itself included.
        kill(-m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    bool isRunning() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid = -1;
};

// A folder of the test's own, removed with everything in it when the test ends.
struct TemporaryFolder
{
    explicit TemporaryFolder(std::filesystem::path where) : path(std::move(where))
    {
        std::filesystem::create_directories(path);
    }
    ~TemporaryFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// RGB rows of a PNG file; empty when it cannot be read.
std::vector<std::uint8_t> readPng(const std::string& path, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return rgb;
}

double sameFraction(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return 0.0;
    size_t same = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3)
        same += a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2];
    return static_cast<double>(same) / static_cast<double>(a.size() / 3);
}

struct Placed
{
    xcb_window_t window = 0;
    int x = 0; // on the screen
    int y = 0;
};

// The viewable window of exactly this size somewhere below root, with its screen position.
Placed findWindowOfSize(TestDisplay& display, xcb_window_t root, int width, int height)
{
    xcb_connection_t* c = display.connection();
    std::vector<xcb_window_t> pending = display.childrenOf(root);
    while (!pending.empty())
    {
        const xcb_window_t window = pending.back();
        pending.pop_back();
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        const bool match = geometry && attributes && geometry->width == width &&
                           geometry->height == height &&
                           attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(geometry);
        std::free(attributes);
        if (match)
        {
            Placed placed{window, 0, 0};
            xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
                c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
            if (at)
            {
                placed.x = at->dst_x;
                placed.y = at->dst_y;
                std::free(at);
            }
            return placed;
        }
        for (xcb_window_t child : display.childrenOf(window))
            pending.push_back(child);
    }
    return {};
}

// The value that a saved preset gives a port, as written.
std::string presetValue(const std::string& text, const std::string& symbol)
{
    const size_t port = text.find("lv2:symbol \"" + symbol + "\"");
    const size_t value = port == std::string::npos ? port : text.find("pset:value ", port);
    if (value == std::string::npos)
        return "";
    const size_t start = value + std::strlen("pset:value ");
    return text.substr(start, text.find_first_of(" \n\t;]", start) - start);
}

// The top-level windows that are on the screen.
size_t viewableChildren(TestDisplay& display, xcb_window_t root)
{
    xcb_connection_t* c = display.connection();
    size_t count = 0;
    for (xcb_window_t window : display.childrenOf(root))
    {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        count += attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
    }
    return count;
}

// The editor's own picture as undulo-host shows it through the VST library.
std::vector<std::uint8_t> vstPicture(const std::string& file, const std::string& options,
                                     int& width, int& height)
{
    const std::string command = std::string(UNDULO_HOST_PATH) + " editor " + UNDULO_PLUGIN_PATH +
                                " --screenshot " + file + " --after 300" + options;
    if (std::system(command.c_str()) != 0)
        return {};
    return readPng(file, width, height);
}
} // namespace

TEST(Lv2JalvUi, EditorDrawsInJalvAndTriangleReachesTheShapePort)
{
    XvfbServer xvfb(1600, 1200);
    ASSERT_TRUE(xvfb.isRunning());
    const TemporaryFolder folder(std::filesystem::temp_directory_path() /
                                 ("undulo-jalv-" + std::to_string(getpid())));
    const std::filesystem::path& home = folder.path;

    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> sinePicture =
        vstPicture((home / "sine.png").string(), "", width, height);
    ASSERT_FALSE(sinePicture.empty());
    int triangleWidth = 0;
    int triangleHeight = 0;
    const std::vector<std::uint8_t> trianglePicture =
        vstPicture((home / "triangle.png").string(), " --norm 0=1", triangleWidth, triangleHeight);
    ASSERT_EQ(triangleWidth, width);
    ASSERT_GT(sameFraction(sinePicture, trianglePicture), 0.9);
    ASSERT_LT(sameFraction(sinePicture, trianglePicture), 1.0);

    ChildProcess jalv({UNDULO_RUN_JALV, "urn:velmora:undulo", home.string()},
                      {{"LV2_PATH", UNDULO_LV2_PATH}, {"HOME", home.string()}},
                      (home / "run.log").string());

    TestDisplay display;
    ASSERT_TRUE(display.isOpen());
    const xcb_window_t root =
        xcb_setup_roots_iterator(xcb_get_setup(display.connection())).data->root;
    Placed editor;
    ASSERT_TRUE(waitFor(
        [&]
        {
            editor = findWindowOfSize(display, root, width, height);
            return editor.window != 0 &&
                   sameFraction(display.readPixels(editor.window, width, height), sinePicture) >
                       0.99;
        },
        20s))
        << "no editor drawn in jalv's window; jalv says:\n"
        << readText((home / "jalv.log").string());

    // Triangle, the third of the shape's radio buttons.
    display.click(editor.x + 40, editor.y + 237);
    EXPECT_TRUE(waitFor(
        [&] {
            return sameFraction(display.readPixels(editor.window, width, height), trianglePicture) >
                   0.99;
        },
        5s));

    // jalv saves its port values as a preset: Presets, Save Preset..., a name, Save. The keys
    // go to the window under the pointer; a slow machine gets the menu keys again.
    const size_t windowsBefore = viewableChildren(display, root);
    bool dialogOpen = false;
    for (int attempt = 0; attempt < 3 && !dialogOpen; ++attempt)
    {
        display.moveTo(editor.x + width / 2, editor.y - 10);
        display.sync();
        std::this_thread::sleep_for(200ms);
        for (const char* key : {"Escape", "F10", "Right", "Down", "Return"})
        {
            display.tap(key);
            std::this_thread::sleep_for(300ms);
        }
        dialogOpen = waitFor([&] { return viewableChildren(display, root) > windowsBefore; }, 5s);
    }
    ASSERT_TRUE(dialogOpen) << "jalv opened no dialog";
    // The dialog opens at the screen's corner.
    std::this_thread::sleep_for(500ms);
    display.moveTo(400, 300);
    display.sync();
    std::this_thread::sleep_for(200ms);
    for (const char* key : {"p", "r", "o", "b", "e"})
        display.tap(key);
    std::this_thread::sleep_for(500ms);
    display.key("Alt_L", true);
    display.tap("s");
    display.key("Alt_L", false);
    display.sync();
    const std::string preset = (home / "Undulo_probe.preset.lv2" / "probe.ttl").string();
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(preset); }, 10s))
        << "jalv saved no preset; jalv says:\n"
        << readText((home / "jalv.log").string());
    std::this_thread::sleep_for(200ms);
    const std::string text = readText(preset);
    EXPECT_EQ(presetValue(text, "lfoShape"), "2.0") << text;
    EXPECT_TRUE(jalv.isRunning());
    display.closeInput();
}
