// Writes the LV2 bundle's .ttl files: make_lv2_ttl DESCRIPTION.xml BUNDLE_DIR BINARY VERSION
#include "lv2/ttl/PluginFacts.h"
#include "lv2/ttl/TtlWriter.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

namespace
{
// Replaces any existing file. Binary mode keeps the line ends as "\n" on every system.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing first flushes the buffer, so the single check below catches a failed open, write or
    // flush.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: make_lv2_ttl DESCRIPTION.xml BUNDLE_DIR BINARY VERSION\n");
        return 2;
    }
    try
    {
        // The facts are read before any file is opened, so a description that cannot be read
        // leaves the bundle untouched.
        const PluginFacts facts = readPluginFacts(argv[1]);
        const std::string dir = argv[2];
        const BundleNames names{argv[3], argv[4]};
        // The directory must already exist. A failure here skips the remaining files.
        writeFile(dir + "/manifest.ttl", manifestTtl(facts, names));
        writeFile(dir + "/undulo.ttl", pluginTtl(facts, names));
        writeFile(dir + "/presets.ttl", presetsTtl(facts));
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "make_lv2_ttl: %s\n", error.what());
        return 1;
    }
    return 0;
}
