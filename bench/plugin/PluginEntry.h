// The shipped library's entry point for the plug-in benchmarks, and the little host they give it.
#pragma once

#include "vst/AEffect.h"

using PluginEntry = AEffect* (*)(audioMasterCallback);

// The entry point of the library that UNDULO_BENCH_PLUGIN names (another build to compare
// with), else of the built one; loaded once and kept. Null when it does not load.
PluginEntry loadPluginEntry();

// A host that answers only its version.
intptr_t benchHost(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                   float opt);
