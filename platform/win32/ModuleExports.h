#pragma once

// PE: the library's .def file lists what it exports, and names an alias there
// ("main = VSTPluginMain"), so the alias needs no code.
#define PLATFORM_EXPORT extern "C"
#define PLATFORM_EXPORT_ALIAS(type, name, target, parameters)                                      \
    static_assert(true, "exported as an alias in the .def file")
