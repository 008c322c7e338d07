#pragma once

// ELF: a symbol of default visibility is exported (everything else is built hidden), and an
// alias under an assembler name gives the same code a name that C++ could not declare.
#define PLATFORM_EXPORT extern "C" __attribute__((visibility("default")))
#define PLATFORM_EXPORT_ALIAS(type, name, target, parameters)                                      \
    PLATFORM_EXPORT type name##ExportedAlias parameters __asm__(#name)                             \
        __attribute__((alias(#target)))
