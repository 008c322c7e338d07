// The LV2 plug-in's descriptor and its exported entry point.
#include "lv2/CLv2Plugin.h"
#include "lv2/Lv2Ports.h"
#include "platform/Module.h"
#include "platform/ModuleExports.h"

#include <cstring>

namespace
{
// Adapts LV2's C callbacks to CLv2Plugin. The host gets the descriptor from lv2_descriptor, and
// instantiate hands it an object as an opaque handle, which self turns back for each later call
// until cleanup deletes it. Saving and restoring are reached separately, through the state
// interface that extensionData returns.
CLv2Plugin* self(LV2_Handle instance)
{
    return static_cast<CLv2Plugin*>(instance);
}

LV2_Handle instantiate(const LV2_Descriptor* /*descriptor*/, double sampleRate,
                       const char* /*bundlePath*/, const LV2_Feature* const* features)
{
    // A null result reaches the host as a failed instantiation.
    return CLv2Plugin::create(sampleRate, features);
}

void connectPort(LV2_Handle instance, uint32_t port, void* data)
{
    self(instance)->connectPort(port, data);
}

void activate(LV2_Handle instance)
{
    self(instance)->activate();
}

void run(LV2_Handle instance, uint32_t frames)
{
    self(instance)->run(frames);
}

void deactivate(LV2_Handle instance)
{
    self(instance)->deactivate();
}

void cleanup(LV2_Handle instance)
{
    delete self(instance);
}

LV2_State_Status saveState(LV2_Handle instance, LV2_State_Store_Function store,
                           LV2_State_Handle handle, uint32_t /*flags*/,
                           const LV2_Feature* const* /*features*/)
{
    // The features of this call are not needed: the keys were mapped when the instance was
    // created.
    return self(instance)->save(store, handle);
}

LV2_State_Status restoreState(LV2_Handle instance, LV2_State_Retrieve_Function retrieve,
                              LV2_State_Handle handle, uint32_t /*flags*/,
                              const LV2_Feature* const* /*features*/)
{
    return self(instance)->restore(retrieve, handle);
}

const void* extensionData(const char* uri)
{
    // Static because the host keeps the pointer after this call returns.
    static const LV2_State_Interface state = {saveState, restoreState};
    return std::strcmp(uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}

// The initialisers follow the field order of LV2_Descriptor.
const LV2_Descriptor kDescriptor = {lv2ports::kPluginUri, instantiate, connectPort,  activate, run,
                                    deactivate,           cleanup,     extensionData};

// The resources are found through the module, as the VST library's load records it.
__attribute__((constructor)) void recordModuleHandle()
{
    // Runs while the library loads, so the module is recorded before the host can call
    // lv2_descriptor.
    platform::recordOwnModule();
}
} // namespace

PLATFORM_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    // Hosts count up from 0 until they get null, so index 1 ends the list.
    return index == 0 ? &kDescriptor : nullptr;
}
