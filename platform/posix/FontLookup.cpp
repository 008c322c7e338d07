#include "platform/FontLookup.h"

#include <fontconfig/fontconfig.h>

#include <dlfcn.h>

#include <mutex>

namespace
{
// fontconfig through a configuration of our own, created when the first font is needed and
// destroyed when this library unloads. fontconfig itself is never finalised, since the host may
// use it; it is kept loaded instead, so that its process-wide state (default languages, program
// name, cache list) stays with it rather than being lost each time this library unloads and
// takes fontconfig along.
class FontConfiguration
{
public:
    ~FontConfiguration()
    {
        if (m_pConfig)
            FcConfigDestroy(m_pConfig);
    }

    FcConfig* get()
    {
        if (!m_pConfig && !m_bFailed)
        {
            keepFontconfigLoaded();
            m_pConfig = FcInitLoadConfigAndFonts();
            m_bFailed = m_pConfig == nullptr;
        }
        return m_pConfig;
    }

    std::mutex mutex;

private:
    static void keepFontconfigLoaded()
    {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&FcInitLoadConfigAndFonts), &info) == 0 ||
            !info.dli_fname)
            return;
        // Already loaded (this library depends on it): only marked as never to be unloaded.
        if (void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(handle);
    }

    FcConfig* m_pConfig = nullptr;
    bool m_bFailed = false;
};

FontConfiguration& configuration()
{
    static FontConfiguration instance;
    return instance;
}
} // namespace

namespace platform
{

bool findFont(const char* family, bool bold, bool italic, FontFile& found)
{
    FontConfiguration& fonts = configuration();
    std::lock_guard<std::mutex> lock(fonts.mutex);
    FcConfig* config = fonts.get();
    FcPattern* pattern = config ? FcPatternCreate() : nullptr;
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    bool ok = false;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
    {
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcChar8* matchFamily = nullptr;
        FcPatternGetString(match, FC_FAMILY, 0, &matchFamily);
        found = FontFile{};
        found.path = reinterpret_cast<const char*>(file);
        found.faceIndex = index;
        found.family = matchFamily ? reinterpret_cast<const char*>(matchFamily) : "";
        ok = true;
    }
    FcPatternDestroy(match);
    return ok;
}

} // namespace platform
