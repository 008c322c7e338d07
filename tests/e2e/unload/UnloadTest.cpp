#include "tests/support/LoadedLibraries.h"
#include "vst/AEffect.h"
#include "vst/Opcodes.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
// One life of the plug-in in a host: load, open the editor and draw it (which needs a font),
// close everything, unload.
void liveOnce()
{
    void* library = dlopen(UNDULO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto entry =
        reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(library, "VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
    AEffect* effect = entry(&versionOnlyHost);
    ASSERT_NE(effect, nullptr);
    int parent = 0; // the frame draws into memory: any parent handle will do
    EXPECT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, &parent, 0.0f), 1);
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    ASSERT_EQ(dlclose(library), 0);
    ASSERT_FALSE(isLibraryLoaded(UNDULO_PLUGIN_PATH)) << "the library stayed loaded";
}
} // namespace

// fontconfig keeps process-wide state that only finalising it would free, which a plug-in must
// not do while the host may use fontconfig too. Unloaded along with the plug-in, that state
// would be lost at every unload; kept loaded, it is made once and reused. LeakSanitizer checks
// the 21 lives at exit in the sanitizer build.
TEST(Unload, RepeatedLivesLoseNothingAndLeaveFontconfigLoaded)
{
    ASSERT_FALSE(isLibraryLoaded("libfontconfig.so.1"))
        << "this host must not bring fontconfig itself";
    liveOnce();
    EXPECT_TRUE(isLibraryLoaded("libfontconfig.so.1"));
    for (int life = 0; life < 20; ++life)
        liveOnce();
    EXPECT_TRUE(isLibraryLoaded("libfontconfig.so.1"));
}
