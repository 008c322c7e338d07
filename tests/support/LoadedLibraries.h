// For tests that load the built plug-in through dlopen, as a host does, and look at what else
// it loaded.
#pragma once

#include "vst/AEffect.h"
#include "vst/Opcodes.h"

#include <dlfcn.h>

// A host callback that answers only which VST version it speaks.
inline intptr_t versionOnlyHost(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Whether the library (a path or a SONAME) is loaded in this process.
inline bool isLibraryLoaded(const char* library)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}
