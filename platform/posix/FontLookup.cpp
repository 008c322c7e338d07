#include "platform/FontLookup.h"

#include "platform/posix/SharedLibrary.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace
{
#define UNDULO_FONTCONFIG_FUNCTIONS(X)                                                             \
    X(FcInitLoadConfigAndFonts)                                                                    \
    X(FcConfigDestroy)                                                                             \
    X(FcConfigSubstitute)                                                                          \
    X(FcDefaultSubstitute)                                                                         \
    X(FcFontMatch)                                                                                 \
    X(FcPatternCreate)                                                                             \
    X(FcPatternDestroy)                                                                            \
    X(FcPatternAddString)                                                                          \
    X(FcPatternAddInteger)                                                                         \
    X(FcPatternAddBool)                                                                            \
    X(FcPatternGetString)                                                                          \
    X(FcPatternGetInteger)

// fontconfig's functions, from libfontconfig.so.1 opened when the first font is looked up.
struct FontconfigFunctions
{
    UNDULO_FONTCONFIG_FUNCTIONS(UNDULO_TABLE_MEMBER)
};

// fontconfig through a configuration of our own, created when the first font is needed and
// destroyed when this library unloads. fontconfig itself is never finalised, since the host may
// use it; it is never unloaded either (the library is opened for good), so that its
// process-wide state (default languages, program name, cache list) stays with it rather than
// being lost each time this library unloads.
class FontConfiguration
{
public:
    ~FontConfiguration()
    {
        if (m_pConfig)
            m_pFc->FcConfigDestroy(m_pConfig);
    }

    // The functions and the configuration, or null when fontconfig cannot be loaded or set up.
    const FontconfigFunctions* functions() const { return m_pConfig ? m_pFc : nullptr; }
    FcConfig* get()
    {
        if (!m_pConfig && !m_bFailed)
        {
            static FontconfigFunctions table;
            m_pFc = UNDULO_FILL_TABLE("libfontconfig.so.1", UNDULO_FONTCONFIG_FUNCTIONS) ? &table
                                                                                         : nullptr;
            m_pConfig = m_pFc ? m_pFc->FcInitLoadConfigAndFonts() : nullptr;
            m_bFailed = m_pConfig == nullptr;
        }
        return m_pConfig;
    }

    std::mutex mutex;

private:
    const FontconfigFunctions* m_pFc = nullptr;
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
    const FontconfigFunctions* fc = fonts.functions();
    FcPattern* pattern = config ? fc->FcPatternCreate() : nullptr;
    if (!pattern)
        return false;
    fc->FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    fc->FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc->FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fc->FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    fc->FcConfigSubstitute(config, pattern, FcMatchPattern);
    fc->FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc->FcFontMatch(config, pattern, &result);
    fc->FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    bool ok = false;
    if (fc->FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
    {
        int index = 0;
        fc->FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcChar8* matchFamily = nullptr;
        fc->FcPatternGetString(match, FC_FAMILY, 0, &matchFamily);
        found = FontFile{};
        found.path = reinterpret_cast<const char*>(file);
        found.faceIndex = index;
        found.family = matchFamily ? reinterpret_cast<const char*>(matchFamily) : "";
        ok = true;
    }
    fc->FcPatternDestroy(match);
    return ok;
}

} // namespace platform
