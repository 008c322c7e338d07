/*
 * Opens libraries so that unresolved symbols fail at once (RTLD_NOW) and their names stay out of
 * global lookup (RTLD_LOCAL).
 */
#include "platform/posix/SharedLibrary.h"

#include <dlfcn.h>

namespace platform
{

CSharedLibrary::CSharedLibrary(const char* soname)
    : m_pHandle(soname ? dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) : nullptr)
{
}

void* CSharedLibrary::findSymbol(const char* name) const
{
    return m_pHandle && name ? dlsym(m_pHandle, name) : nullptr;
}

} // namespace platform
