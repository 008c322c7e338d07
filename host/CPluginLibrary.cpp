/*
 * Loads a plug-in file with dlopen and accepts it only when the file itself defines an entry
 * point. The constructor checks the path, loads the file and then searches it, and each failure
 * becomes a CHostError with its own reason. The search goes through findOwnSymbol(), which needs
 * the handle to be set.
 */
#include "host/CPluginLibrary.h"

#include "host/CHostError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

CPluginLibrary::CPluginLibrary(const std::string& path) : m_path(path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        throw CHostError("cannot read plug-in '" + path + "': " + std::strerror(errno));
    if (S_ISDIR(status.st_mode))
        throw CHostError("cannot read plug-in '" + path + "': it is a folder");
    // A relative path without a slash would make dlopen search the library path.
    const std::string loadPath = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes unresolved functions fail here, where dlerror can name them, and not in the
    // middle of a run.
    m_pHandle = ::dlopen(loadPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_pHandle)
    {
        const char* pReason = ::dlerror();
        throw CHostError("cannot load plug-in '" + path +
                         "': " + (pReason ? pReason : "unknown reason"));
    }
    // The destructor does not run when a constructor throws, so without an entry point the handle
    // is closed here.
    if (findEntry())
        return;
    ::dlclose(m_pHandle);
    m_pHandle = nullptr;
    throw CHostError(noEntryMessage());
}

CPluginLibrary::~CPluginLibrary()
{
    if (m_pHandle)
        ::dlclose(m_pHandle);
}

void* CPluginLibrary::findOwnSymbol(const char* name) const
{
    ::dlerror();
    void* pSymbol = ::dlsym(m_pHandle, name);
    if (!pSymbol)
        return nullptr;
    // dlsym also searches the library's dependencies; only the library's own symbol counts.
    struct link_map* pOwnMap = nullptr;
    if (::dlinfo(m_pHandle, RTLD_DI_LINKMAP, &pOwnMap) != 0)
        return nullptr;
    Dl_info info;
    struct link_map* pSymbolMap = nullptr;
    if (!::dladdr1(pSymbol, &info, reinterpret_cast<void**>(&pSymbolMap), RTLD_DL_LINKMAP))
        return nullptr;
    // Equal link maps mean the same loaded object; a main found in a dependency is refused.
    return pSymbolMap == pOwnMap ? pSymbol : nullptr;
}
