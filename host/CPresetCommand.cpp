/*
 * Loads a plug-in, applies the requested set-up to one instance and writes its program or bank to
 * a file. The output name is checked first, so a wrong extension is refused before any plug-in
 * code runs. The preset is built completely in memory before the output is opened, and is put in
 * place only after the stream has closed without an error.
 */
#include "host/CPresetCommand.h"

#include "host/CArguments.h"
#include "host/CHostError.h"
#include "host/COutputFile.h"
#include "host/CPluginInstance.h"
#include "host/CPluginLibrary.h"
#include "host/CRenderJob.h"
#include "host/Names.h"
#include "host/PluginOptions.h"
#include "host/PresetFile.h"
#include "host/Utf8Path.h"

#include <cstdio>
#include <fstream>

namespace
{
// No audio is processed here, but the set-up still needs a rate and a block size; these equal the
// ones a CPluginInstance starts with.
constexpr float kPresetSampleRate = 44100.0f;
constexpr int32_t kPresetBlockSize = 512;

} // namespace

std::string CPresetCommand::getHelp() const
{
    return "usage: undulo-host preset PLUGIN OUT.fxp|OUT.fxb [options]\n"
           "  Sets PLUGIN up as process would (a preset file, a program, parameters), then\n"
           "  saves its current program (.fxp) or its whole bank (.fxb) with the current\n"
           "  program marked. Plug-ins that keep their programs as chunks are saved as their\n"
           "  opaque chunks, others as lists of normalised parameter values. Loading one\n"
           "  back ('process --preset', 'info --preset') refuses a file made for another\n"
           "  plug-in or one whose sizes do not add up, and then changes nothing.\n"
           "options:\n" +
           pluginOptionsHelp();
}

int CPresetCommand::run(const std::vector<std::string>& args)
{
    const CArguments arguments(getName(), args, pluginOptions());
    arguments.expectPositional(2, "PLUGIN OUT.fxp|OUT.fxb");
    const std::string& pluginPath = arguments.getPositional()[0];
    const std::string& outputPath = arguments.getPositional()[1];
    const std::string extension = lowerExtension(outputPath);
    if (extension != "fxp" && extension != "fxb")
        throw CHostError("OUT must end in .fxp (one program) or .fxb (a bank), not '" + outputPath +
                             "'",
                         CHostError::kUsage);
    const PluginSetUpRequest request = readPluginOptions(arguments);

    // Declared before pPlugin and so destroyed after it: the effect's code must still be loaded
    // when its destructor sends effClose.
    CPluginLibrary library(pluginPath);
    const InstanceSetUp setUp = InstanceSetUp::resolve(library, request);
    const std::unique_ptr<CPluginInstance> pPlugin = library.createInstance();
    setUp.apply(*pPlugin, kPresetSampleRate, kPresetBlockSize);
    const std::vector<unsigned char> bytes = savePreset(*pPlugin, extension == "fxb");

    COutputFile output(outputPath);
    {
        std::ofstream stream(pathOf(output.getWritePath()), std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(bytes.data()),
                     static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last bytes, so the test after it also catches a disk that filled up.
        // A failed open or write leaves the stream failed as well.
        stream.close();
        if (!stream)
            throw CHostError("cannot write preset file '" + outputPath + "'");
    }
    // Reached only with the file complete and closed. When the write fails, the destructor of
    // output removes the temporary file instead.
    output.commit();
    return 0;
}
