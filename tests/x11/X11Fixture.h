// What the window tests share: a private X server, the test's own display connection and host
// windows, the built plug-in loaded as a host loads it, and the controls' places as the shipped
// description declares them.
#pragma once

#include "TestDisplay.h"
#include "XvfbServer.h"

#include "plugin/UnduloParameters.h"
#include "tests/support/RecordingHost.h"
#include "vst/AEffect.h"
#include "vst/ERect.h"
#include "vst/Opcodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace x11test
{

using testhost::HostCall;

// One effect of the built Undulo.so, driven only through the binary interface.
class LoadedEffect
{
public:
    LoadedEffect();
    ~LoadedEffect();
    LoadedEffect(const LoadedEffect&) = delete;
    LoadedEffect& operator=(const LoadedEffect&) = delete;

    AEffect* effect() const { return m_pEffect; }
    intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, intptr_t value = 0,
                      void* ptr = nullptr, float opt = 0.0f);
    bool openEditor(xcb_window_t parent);
    void closeEditor();
    void idle() { dispatch(effEditIdle); }
    // The editor's size as effEditGetRect reports it.
    int editorWidth();
    int editorHeight();
    float getParameter(std::int32_t index);
    void setParameter(std::int32_t index, float value);

    // The callbacks this effect made (automation, begin and end of edits).
    std::vector<HostCall> calls() const;
    static void clearCalls();

private:
    AEffect* m_pEffect = nullptr;
};

// A control's rectangle on the window, from the shipped description.
struct ControlPlace
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
};
ControlPlace placeOf(const char* controlName);

class X11Test : public ::testing::Test
{
protected:
    void SetUp() override;

    // Runs effEditIdle on `effect` (about every millisecond) until `done` holds or two seconds
    // have passed; answers whether it held.
    bool idleUntil(LoadedEffect& effect, const std::function<bool()>& done);
    // Lets the editor take the input sent so far: idles until the server has it all.
    void settle(LoadedEffect& effect);

    std::unique_ptr<XvfbServer> m_pServer;
    std::unique_ptr<TestDisplay> m_pDisplay;
};

// The value a parameter takes for a plain value of the delay (0 to 24.9 ms).
inline float delayNormalized(float ms)
{
    return ms / 24.9f;
}

} // namespace x11test
