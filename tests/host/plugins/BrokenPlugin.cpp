// Libraries that are no VST 2.x plug-in, one per build definition: no entry point, an entry
// point that returns no effect, an effect with a wrong magic, and an entry point that crashes.
#include "vst/AEffect.h"

#if defined(BROKEN_NULL_EFFECT)
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback)
{
    return nullptr;
}
#elif defined(BROKEN_BAD_MAGIC)
namespace
{
AEffect g_effect = {};
}
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback)
{
    g_effect.magic = 0x12345678;
    return &g_effect;
}
#elif defined(BROKEN_CRASH)
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback)
{
    // A write through a null pointer, as a broken plug-in makes it.
    static volatile int* volatile pNowhere = nullptr;
    *pNowhere = 1;
    return nullptr;
}
#else
extern "C" __attribute__((visibility("default"))) int somethingElse()
{
    return 42;
}
#endif
