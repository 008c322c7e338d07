// The product plug-in with its editor open, for the editor's benchmarks: on a host's window,
// or headless on an in-memory parent.
#pragma once

#include "editor/CEditorBasis.h"
#include "plugin/UnduloParameters.h"
#include "module/ProductWiring.h"
#include "toolkit/CFrame.h"
#include "vst/Opcodes.h"

namespace benchsupport
{
inline intptr_t benchHost(AEffect* /*effect*/, int32_t opcode, int32_t /*index*/,
                          intptr_t /*value*/, void* /*ptr*/, float /*opt*/)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Opened on `parent` (a host's window), or on an in-memory parent without one, and idled once.
struct OpenEditor
{
    explicit OpenEditor(void* parent = nullptr)
    {
        plugin = new UnduloPlugIn(benchHost, makeUnduloEditor);
        plugin->setup();
        editor = dynamic_cast<CEditorBasis*>(plugin->getEditor());
        editor->open(parent ? parent : &inMemoryParent);
        frame = editor->getFrame();
        editor->idle();
    }
    ~OpenEditor()
    {
        editor->close();
        delete plugin;
    }
    OpenEditor(const OpenEditor&) = delete;
    OpenEditor& operator=(const OpenEditor&) = delete;

    // The delay moves on by one step (as a host's automation does), then the editor idles.
    void stepDelayAndIdle()
    {
        delay = delay > 0.9f ? 0.f : delay + 0.01f;
        plugin->setParameter(kParamDelay, delay);
        editor->idle();
    }

    int inMemoryParent = 0;
    float delay = 0.f;
    UnduloPlugIn* plugin = nullptr;
    CEditorBasis* editor = nullptr;
    CFrame* frame = nullptr;
};
} // namespace benchsupport
