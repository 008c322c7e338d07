// undulo-render: offline renders of the effect algorithm.
//   undulo-render OUTDIR                          the "basic" program into OUTDIR/basic-algo.wav
//   undulo-render --signal FILE [--seconds S] [--rate HZ]   the dry test signal (FILE's type)
//   undulo-render --checksum                      hash of the output bits of a fixed render
#include "tools/render/Render.h"
#include "tools/render/TestSignal.h"

#include "UnduloVersion.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
constexpr const char* kUsage =
    "usage: undulo-render OUTDIR\n"
    "       undulo-render --signal FILE [--seconds S] [--rate HZ]   (WAV, FLAC, ...)\n"
    "       undulo-render --checksum\n";

// Exit status 2 marks a wrong command line, as distinct from 1 for a file that could not be
// written.
int usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

// Accepts only text that is a number to its very end, so "6s" and "" fail. NaN fails both range
// comparisons. fValue is overwritten even on failure, so a caller must not go on to use it then.
bool parseNumber(const char* pText, double fMin, double fMax, double& fValue)
{
    char* pEnd = nullptr;
    fValue = std::strtod(pText, &pEnd);
    return pEnd != pText && *pEnd == '\0' && fValue >= fMin && fValue <= fMax;
}

// Turns the result into an exit status; the path goes to stdout only after a successful write, and
// complaints go to stderr.
int writeOrComplain(const std::string& path, const std::vector<float>& samples, int32_t nRate)
{
    std::string error;
    if (!render::writeSound(path, samples, nRate, error))
    {
        std::fprintf(stderr, "undulo-render: cannot write %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}

int writeSignal(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string path = argv[2];
    double fSeconds = testSignal::kDefaultSeconds;
    double fRate = render::kSampleRate;
    // Options come in name and value pairs, in either order; when one is repeated, the last value
    // counts.
    for (int i = 3; i < argc; i += 2)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return usage();
        // A value that does not parse falls through to usage() below, just like an unknown option.
        if (option == "--seconds" && parseNumber(argv[i + 1], 0.001, 3600.0, fSeconds))
            continue;
        if (option == "--rate" && parseNumber(argv[i + 1], 1000.0, 768000.0, fRate))
            continue;
        return usage();
    }
    // Any fraction is cut off, so a rate of 44100.7 becomes 44100; the same whole number then goes
    // to both the generator and the file.
    const auto nRate = static_cast<int32_t>(fRate);
    return writeOrComplain(path, testSignal::generate(nRate, static_cast<float>(fSeconds)), nRate);
}
} // namespace

int main(int argc, char** argv)
{
    if (printsUnduloVersion(argc, argv, "undulo-render"))
        return 0;
    if (argc < 2)
        return usage();
    const std::string first = argv[1];
    if (first == "--help" || first == "-h")
    {
        std::fputs("undulo-render " UNDULO_VERSION "\n", stdout);
        std::fputs(kUsage, stdout);
        std::puts(
            "Renders the test signal through the algorithm into OUTDIR/basic-algo.wav, writes\n"
            "the dry test signal, or prints the hash of a fixed render.");
        return 0;
    }
    if (first == "--checksum")
    {
        // Extra arguments are refused rather than ignored.
        if (argc != 2)
            return usage();
        // Padded with zeros to 16 hex digits, so the output has the same width for any hash.
        std::printf("%016" PRIx64 "\n", render::renderChecksum());
        return 0;
    }
    if (first == "--signal")
        return writeSignal(argc, argv);
    // A leading dash is taken as a mistyped option, not a directory; a directory with such a name
    // can be given as "./-name".
    if (argc != 2 || first.empty() || first[0] == '-')
        return usage();
    // Signal, render and file must share one rate, or pitch and length would be off.
    const std::vector<float> signal = testSignal::generate(render::kSampleRate);
    return writeOrComplain(first + "/basic-algo.wav",
                           render::renderBasic(signal, render::kSampleRate), render::kSampleRate);
}
