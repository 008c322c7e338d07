// The entry-point call, the same on every system (the loaders are CPluginLibrary.cpp with
// dlopen and win32/CPluginLibrary.cpp with LoadLibraryExW).
#include "host/CPluginLibrary.h"

#include "host/CHostError.h"
#include "host/CPluginInstance.h"

#include "vst/Constants.h"

#include <cstdio>

bool CPluginLibrary::findEntry()
{
    for (const char* pName : {"VSTPluginMain", "main"})
    {
        if (void* pSymbol = findOwnSymbol(pName))
        {
            m_pEntry = reinterpret_cast<VstPluginMainProc>(pSymbol);
            m_pEntryName = pName;
            return true;
        }
    }
    return false;
}

std::string CPluginLibrary::noEntryMessage() const
{
    return "'" + m_path + "' is not a VST 2.x plug-in: it exports neither VSTPluginMain nor main";
}

std::unique_ptr<CPluginInstance> CPluginLibrary::createInstance()
{
    const std::string notPlugin = "'" + m_path + "' is not a VST 2.x plug-in: ";
    AEffect* pEffect = m_pEntry(&CPluginInstance::hostCallback);
    if (!pEffect)
        throw CHostError(notPlugin + "its entry point " + m_pEntryName + " returned no effect");
    // What lies behind a foreign pointer is unknown: it is left alone, never closed.
    if (pEffect->magic != kEffectMagic)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(pEffect->magic));
        throw CHostError(notPlugin + "its effect has the magic " + text + " instead of VstP");
    }
    if (!pEffect->dispatcher)
        throw CHostError(notPlugin + "its effect has no dispatcher");
    return std::make_unique<CPluginInstance>(pEffect);
}
