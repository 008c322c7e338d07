#pragma once

// How the library exports its entry points, whatever the system's binary format:
//   PLATFORM_EXPORT <declaration>            a C function that leaves the library by its name;
//   PLATFORM_EXPORT_ALIAS(type, name, target, (parameters))
//                                            a second exported name for target, even one that
//                                            C++ reserves ("main").
// Windows exports through the library's .def file, where an alias is one line.
#if defined(_WIN32)
#include "platform/win32/ModuleExports.h"
#else
#include "platform/posix/ModuleExports.h"
#endif
