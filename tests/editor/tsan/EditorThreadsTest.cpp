// A host that sets parameters from its own thread while the editor window is open: the
// controls follow at the next idle on the window's thread, and nothing races.
#include "description/ControlDescription.h"
#include "editor/CEditorBasis.h"
#include "platform/MessageBox.h"
#include "plugin/COpcodesBasis.h"
#include "module/ProductWiring.h"
#include "toolkit/CControl.h"
#include "toolkit/CTextEdit.h"
#include "vst/Opcodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace
{
intptr_t host(AEffect* /*effect*/, int32_t opcode, int32_t /*index*/, intptr_t /*value*/,
              void* /*ptr*/, float /*opt*/)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

CControl* controlNamed(CEditorBasis* editor, const char* name)
{
    for (int32_t i = 0; i < editor->getDescriptionCount(); ++i)
    {
        if (std::strcmp(editor->getDescription(i)->name, name) == 0)
            return editor->getControl(i);
    }
    return nullptr;
}
} // namespace

TEST(EditorThreads, HostThreadChangesReachTheControlsAtTheNextIdle)
{
    platform::setMessageSink([](const char*, const char*) {});
    auto* plugin = new UnduloPlugIn(host, makeUnduloEditor);
    plugin->setup();
    auto* editor = dynamic_cast<CEditorBasis*>(plugin->getEditor());
    ASSERT_NE(editor, nullptr);
    int parentWindow = 0;
    ASSERT_TRUE(editor->open(&parentWindow));
    editor->idle();

    CControl* knob = controlNamed(editor, "KnobDelay");
    auto* field = dynamic_cast<CTextEdit*>(controlNamed(editor, "EditDelay"));
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(field, nullptr);

    std::atomic<bool> done{false};
    std::thread automation(
        [&]
        {
            for (int i = 0; i <= 2000; ++i)
                plugin->setParameter(kParamDelay, static_cast<float>(i % 250) / 249.f);
            plugin->setParameter(kParamDelay, 125.f / 249.f);
            done.store(true);
        });
    // The window keeps idling meanwhile, as a host's user-interface thread does.
    while (!done.load())
        editor->idle();
    automation.join();

    editor->idle();
    EXPECT_FLOAT_EQ(knob->getValue(), plugin->getStore()->getNormalized(kParamDelay));
    EXPECT_STREQ(field->getText(), "12.5 ms");

    editor->close();
    delete plugin;
    platform::setMessageSink(nullptr);
}
