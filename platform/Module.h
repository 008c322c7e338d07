#pragma once

namespace platform
{

// Opaque handle of the loaded library (a module instance on Windows).
using ModuleHandle = void*;

// The handle recorded when the library was loaded; null before.
ModuleHandle getModuleHandle();
void setModuleHandle(ModuleHandle module);

} // namespace platform
