/*
 * Shows a plug-in's editor in a window and drives it from a single loop until the window closes,
 * an interrupt arrives or the screenshot is saved. Each pass polls the window, idles the editor,
 * prints the parameter changes heard since the last pass and then sleeps until the next tick. The
 * listeners only queue changes or resize the window, and the guard objects undo the set-up in
 * reverse order on every way out of run(), exceptions included.
 */
#include "host/CEditorCommand.h"

#include "host/CArguments.h"
#include "host/CEditorWindow.h"
#include "host/CHostError.h"
#include "host/CPluginInstance.h"
#include "host/CPluginLibrary.h"
#include "host/CRenderJob.h"
#include "host/HostSystem.h"
#include "host/PluginOptions.h"

#include "vst/Constants.h"
#include "vst/ERect.h"
#include "vst/Opcodes.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
constexpr float kEditorSampleRate = 44100.0f;
constexpr int32_t kEditorBlockSize = 512;
// 16666 microseconds, the integer part of a sixtieth of a second.
constexpr auto kIdlePeriod = std::chrono::microseconds(1000000 / 60);

// The exit code to end with; 0 stands for no interrupt, so the loop needs no second flag. The
// handler does nothing but store it, and the loop does the closing down.
std::atomic<int> g_nInterrupt{0};

void onInterrupt(int exitCode)
{
    g_nInterrupt.store(exitCode);
}

struct Automation
{
    int32_t index;
    float value;
};

// "Delay = 12.30 ms": the parameter's name, display text and label, as the plug-in gives them.
void printAutomation(CPluginInstance& plugin, const Automation& automation)
{
    // The parameter may have moved on since the change was queued. If one pass hears 0.2 and then
    // 0.3, the parameter stands at 0.3, so the text for the first line is asked for at 0.2 instead
    // of taken from the current state.
    const bool current = plugin.getParameter(automation.index) == automation.value;
    const std::string display =
        current ? plugin.getParameterDisplay(automation.index)
                : plugin.getParameterDisplayAt(automation.index, automation.value);
    const std::string label = plugin.getParameterLabel(automation.index);
    std::printf("%s = %s%s%s\n", plugin.getParameterName(automation.index).c_str(), display.c_str(),
                label.empty() ? "" : " ", label.c_str());
    // Output into a pipe is normally buffered in blocks; flushing lets a reader see each change as
    // it happens.
    std::fflush(stdout);
}

struct ListenersReset
{
    CPluginInstance& plugin;
    ~ListenersReset()
    {
        plugin.setAutomationListener(nullptr);
        plugin.setSizeWindowListener(nullptr);
    }
};

// Closes an open editor however the command ends, before its window goes (a failed screenshot
// write throws while the editor is open).
struct EditorClose
{
    CPluginInstance& plugin;
    ~EditorClose() { plugin.dispatch(effEditClose); }
};

// The editor's size, asked before and (for plug-ins that know it only then) after opening.
bool editorSize(CPluginInstance& plugin, int& width, int& height)
{
    ERect* rect = nullptr;
    plugin.dispatch(effEditGetRect, 0, 0, &rect);
    // A missing or empty rectangle counts as no size, and width and height then keep their old
    // values.
    if (!rect || rect->right <= rect->left || rect->bottom <= rect->top)
        return false;
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    return true;
}
} // namespace

std::string CEditorCommand::getHelp() const
{
    return "undulo-host editor PLUGIN [options]\n"
           "  Opens the plug-in's editor in a window titled with the effect's name and idles it\n"
           "  60 times a second; every parameter change the editor makes is printed as a line\n"
           "  (\"Delay = 12.30 ms\"). The window takes the editor's size and follows it when\n"
           "  the editor resizes itself. Closing the window or Ctrl+C ends it; a lost display\n"
           "  is a failure (exit 1). Needs a display (DISPLAY).\n" +
           pluginOptionsHelp() +
           "  --screenshot FILE    save what the window shows as PNG, then close\n"
           "  --after MS           wait MS milliseconds before the screenshot (default 500)\n";
}

int CEditorCommand::run(const std::vector<std::string>& args)
{
    std::vector<CArguments::Option> options = pluginOptions();
    options.push_back({"screenshot", true});
    options.push_back({"after", true});
    const CArguments arguments("editor", args, options);
    arguments.expectPositional(1, "PLUGIN");
    // Checked before the library is loaded, so that a usage error does not depend on the plug-in.
    if (arguments.has("after") && !arguments.has("screenshot"))
        throw CHostError("editor: --after needs --screenshot", CHostError::kUsage);
    const std::string screenshot = arguments.get("screenshot");
    const long afterMs =
        CArguments::parseInteger(arguments.get("after", "500"), 0, 3600000, "--after");
    const PluginSetUpRequest request = readPluginOptions(arguments);

    CPluginLibrary library(arguments.getPositional()[0]);
    const InstanceSetUp setUp = InstanceSetUp::resolve(library, request);
    std::unique_ptr<CPluginInstance> plugin = library.createInstance();
    setUp.apply(*plugin, kEditorSampleRate, kEditorBlockSize);
    if (!(plugin->getEffect().flags & effFlagsHasEditor))
        throw CHostError("the plug-in has no editor");

    int width = 0;
    int height = 0;
    const bool sizeKnown = editorSize(*plugin, width, height);
    std::string title = plugin->getText(effGetEffectName);
    if (title.empty())
        title = plugin->getText(effGetProductString);
    // 400 x 300 serves only until the editor is open and can be asked for its size again.
    CEditorWindow window(title.empty() ? "Plug-in" : title, sizeKnown ? width : 400,
                         sizeKnown ? height : 300);

    // Automation arrives inside the plug-in's own calls; it is printed once they returned.
    std::vector<Automation> heard;
    plugin->setAutomationListener(
        [&heard](int32_t index, float value) {
            heard.push_back({index, value});
        });
    // The editor may resize itself at any time, and asks the host to follow.
    plugin->setSizeWindowListener([&window](int32_t newWidth, int32_t newHeight)
                                  { return window.resize(newWidth, newHeight); });
    // The listeners go before what they reach, however the command ends (the effect is closed
    // after the window is gone).
    const ListenersReset reset{*plugin};
    if (plugin->dispatch(effEditOpen, 0, 0, window.getHandle()) == 0)
        throw CHostError("the plug-in did not open its editor");
    // Made only after a successful open, so a refused open is not followed by a close. Being the
    // last guard made, it is the first destroyed: the editor closes while its window and listeners
    // still exist, then the listeners are reset, and only then do the queue, the window and the
    // plug-in go.
    const EditorClose editorClose{*plugin};
    // Many editors know their real size only once open.
    if (editorSize(*plugin, width, height) &&
        (width != window.getWidth() || height != window.getHeight()))
        window.resize(width, height);
    hostSystem::watchInterrupts(onInterrupt);

    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    int exitCode = 0;
    // A false answer covers a closed window and a broken connection alike; hasLostDisplay() tells
    // them apart after the loop.
    while (window.pollEvents())
    {
        if (const int interrupt = g_nInterrupt.load())
        {
            exitCode = interrupt;
            break;
        }
        plugin->dispatch(effEditIdle);
        for (const Automation& automation : heard)
            printAutomation(*plugin, automation);
        heard.clear();
        // Tested after the idle call, so that even --after 0 gives the editor one idle before its
        // picture is taken.
        if (!screenshot.empty() &&
            std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(afterMs))
        {
            window.savePng(screenshot);
            std::printf("saved %s\n", screenshot.c_str());
            break;
        }
        // Counting from the previous deadline, not from now, keeps the rate steady: a pass that
        // took 5 ms sleeps about 11.7 ms. After a long stall the deadline lies in the past and
        // passes follow each other without sleeping until it has caught up.
        next += kIdlePeriod;
        std::this_thread::sleep_until(next);
    }
    if (window.hasLostDisplay())
        throw CHostError("lost the connection to the X server");
    return exitCode;
}
