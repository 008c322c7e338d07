// A VST 2.x plug-in library loaded with dlopen (LoadLibraryExW on Windows), and its entry point.
#pragma once

#include "vst/AEffect.h"

#include <memory>
#include <string>

class CPluginInstance;

class CPluginLibrary
{
public:
    // Loads the library and finds VSTPluginMain (or main, for older plug-ins); throws
    // CHostError when the file cannot be read or loaded or exports neither.
    explicit CPluginLibrary(const std::string& path);
    ~CPluginLibrary();

    CPluginLibrary(const CPluginLibrary&) = delete;
    CPluginLibrary& operator=(const CPluginLibrary&) = delete;

    // Calls the entry point for one new effect; throws CHostError when the library hands out
    // no VST 2.x effect. The library must outlive the instance.
    std::unique_ptr<CPluginInstance> createInstance();

    const std::string& getPath() const { return m_path; }
    const char* getEntryName() const { return m_pEntryName; }

private:
    // Looks name up in this library only (never in the host itself).
    void* findOwnSymbol(const char* name) const;
    // Takes VSTPluginMain, else main, as the entry point; false when the library has neither.
    bool findEntry();
    std::string noEntryMessage() const;

    std::string m_path;
    void* m_pHandle = nullptr;
    VstPluginMainProc m_pEntry = nullptr;
    const char* m_pEntryName = nullptr;
};
