/*
 * Loads the built plug-in through its exported entry point and drives it with the opcodes a host
 * would send, while X11Test gives each test a fresh server and display connection. Input goes from
 * the test to the server and from there to the editor, which takes it in during idle calls;
 * idleUntil() and settle() supply those. Callbacks from the effects land in one recorder shared by
 * the process, which SetUp() clears.
 */
#include "X11Fixture.h"

#include "description/CMemoryStream.h"
#include "description/ControlDescription.h"
#include "description/XmlParser.h"

#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace x11test
{

namespace
{
using Entry = AEffect* (*)(audioMasterCallback);

Entry entryPoint()
{
    // Loaded once and kept for the whole process, so several effects share one library. RTLD_LOCAL
    // keeps its symbols from being used to resolve those of libraries loaded later.
    static void* library = dlopen(UNDULO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain")) : nullptr;
}
} // namespace

// A failed load leaves m_pEffect null, which the constructor and destructor allow for; the other
// calls into the effect need it to be set.
LoadedEffect::LoadedEffect()
{
    if (Entry entry = entryPoint())
        m_pEffect = entry(testhost::recordingHost);
    if (m_pEffect)
    {
        dispatch(effOpen);
        dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
        dispatch(effSetBlockSize, 0, 512);
    }
}

LoadedEffect::~LoadedEffect()
{
    if (m_pEffect)
        dispatch(effClose);
}

intptr_t LoadedEffect::dispatch(std::int32_t opcode, std::int32_t index, intptr_t value, void* ptr,
                                float opt)
{
    return m_pEffect->dispatcher(m_pEffect, opcode, index, value, ptr, opt);
}

bool LoadedEffect::openEditor(xcb_window_t parent)
{
    // The window id itself travels in the pointer argument; it is not the address of anything.
    return dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t(parent))) == 1;
}

void LoadedEffect::closeEditor()
{
    dispatch(effEditClose);
}

int LoadedEffect::editorWidth()
{
    // The effect points `rect` at a rectangle of its own; if it leaves it null, the size is 0.
    ERect* rect = nullptr;
    dispatch(effEditGetRect, 0, 0, &rect);
    return rect ? rect->right - rect->left : 0;
}

int LoadedEffect::editorHeight()
{
    ERect* rect = nullptr;
    dispatch(effEditGetRect, 0, 0, &rect);
    return rect ? rect->bottom - rect->top : 0;
}

float LoadedEffect::getParameter(std::int32_t index)
{
    return m_pEffect->getParameter(m_pEffect, index);
}

void LoadedEffect::setParameter(std::int32_t index, float value)
{
    m_pEffect->setParameter(m_pEffect, index, value);
}

std::vector<HostCall> LoadedEffect::calls() const
{
    std::vector<HostCall> mine;
    for (const HostCall& call :
         testhost::hostCallsOf({audioMasterAutomate, audioMasterBeginEdit, audioMasterEndEdit}))
    {
        // With two editors open the recorder holds the calls of both, so they are told apart by
        // their effect pointer.
        if (call.effect == m_pEffect)
            mine.push_back(call);
    }
    return mine;
}

void LoadedEffect::clearCalls()
{
    testhost::clearHostCalls();
}

ControlPlace placeOf(const char* controlName)
{
    // The description is parsed on the first call and kept for the later ones.
    static const std::vector<ControlDescription> controls = []
    {
        std::ifstream file(UNDULO_DESCRIPTION_PATH, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        XmlParser parser;
        CMemoryStream stream(text.data(), text.size());
        parser.parse(stream);
        std::vector<ControlDescription> records(std::size_t(parser.getControlCount()));
        parser.getControlDescriptions(records.data(), std::int32_t(records.size()));
        return records;
    }();
    for (const ControlDescription& control : controls)
        if (std::strcmp(control.name, controlName) == 0)
            return ControlPlace{control.x, control.y, control.width, control.height};
    // An empty place instead would have its centre at (0, 0), and a mistyped name would silently
    // click there.
    throw std::out_of_range(std::string("no control named ") + controlName);
}

void X11Test::SetUp()
{
    // The server comes first because TestDisplay connects to it in its constructor.
    m_pServer = std::make_unique<XvfbServer>();
    ASSERT_TRUE(m_pServer->isRunning()) << "Xvfb did not start";
    m_pDisplay = std::make_unique<TestDisplay>();
    ASSERT_TRUE(m_pDisplay->isOpen());
    LoadedEffect::clearCalls();
}

bool X11Test::idleUntil(LoadedEffect& effect, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end)
    {
        effect.idle();
        // Checked after each idle, so a condition that the idle itself brings about is seen at
        // once.
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void X11Test::settle(LoadedEffect& effect)
{
    // The server has dealt with the test's input once it answers the test; the editor's
    // connection then gets the events within a few idles.
    m_pDisplay->sync();
    // Roughly 20 ms or a little more. The tooltip test counts on this being shorter than the
    // tooltip's delay, so a longer wait here could break it.
    for (int i = 0; i < 20; ++i)
    {
        effect.idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace x11test
