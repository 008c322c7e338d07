// The library's exported entry points and its load routine.
#include "platform/Module.h"
#include "platform/ModuleExports.h"
#include "module/ProductWiring.h"
#include "vst/Opcodes.h"

#include <memory>
#include <new>

namespace
{
// Creates one effect and runs its set-up; null when memory runs out.
AudioEffect* createEffectInstance(audioMasterCallback host)
{
    try
    {
        std::unique_ptr<UnduloPlugIn> effect(new UnduloPlugIn(host, makeUnduloEditor));
        effect->setup();
        return effect.release();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

AEffect* enterPlugin(audioMasterCallback host)
{
    // A host that does not speak VST 2 answers 0 (or has no callback at all).
    if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    AudioEffect* effect = createEffectInstance(host);
    return effect ? effect->getAeffect() : nullptr;
}

// Records the module handle when the library is loaded, as the Windows library entry does, so
// that the resources can be found through it.
__attribute__((constructor)) void recordModuleHandle()
{
    platform::recordOwnModule();
}
} // namespace

PLATFORM_EXPORT AEffect* VSTPluginMain(audioMasterCallback host)
{
    return enterPlugin(host);
}

// Older hosts look for "main", the same function as VSTPluginMain.
PLATFORM_EXPORT_ALIAS(AEffect*, main, VSTPluginMain, (audioMasterCallback host));

PLATFORM_EXPORT AEffect* MAIN(audioMasterCallback host)
{
    return enterPlugin(host);
}
