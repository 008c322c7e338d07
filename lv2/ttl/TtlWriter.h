// Writes the LV2 bundle's manifest, plug-in and presets descriptions.
#pragma once

#include "lv2/ttl/PluginFacts.h"

#include <string>

struct BundleNames
{
    std::string binary;  // the shared object's file name inside the bundle
    std::string version; // the product's version, "MAJOR.MINOR"
};

std::string manifestTtl(const PluginFacts& facts, const BundleNames& names);
std::string pluginTtl(const PluginFacts& facts, const BundleNames& names);
std::string presetsTtl(const PluginFacts& facts);
