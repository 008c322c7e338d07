#include "host/posix/SystemLibrary.h"

#include <dlfcn.h>

namespace hostSystem
{

void* findLibraryFunction(const char* soname, const char* name)
{
    // Opened for good: the handle is not kept, and a second open finds the loaded library.
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle)
        return nullptr;
    void* function = ::dlsym(handle, name);
    ::dlclose(handle);
    return function;
}

} // namespace hostSystem
