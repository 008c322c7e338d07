#include "host/OutputFormat.h"

#include "host/CHostError.h"
#include "host/CSoundFile.h"
#include "host/Names.h"
#include "host/Utf8Path.h"

#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <utility>
#include <vector>

namespace
{
struct Alias
{
    const char* extension;
    int major;
    int subtype; // 0: chosen as for any other format
};

// Extensions in common use that libsndfile's table names otherwise.
constexpr Alias kAliases[] = {
    {"ogg", SF_FORMAT_OGG, 0},
    {"opus", SF_FORMAT_OGG, SF_FORMAT_OPUS},
    {"mp3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III},
    {"aif", SF_FORMAT_AIFF, 0},
    {"aifc", SF_FORMAT_AIFF, 0},
    {"snd", SF_FORMAT_AU, 0},
};

// The plain sample formats from the least to the most precise, with their precision in bits
// (float has a 24-bit significand).
struct Plain
{
    int subtype;
    int bits;
    const char* name;
};
// The order decides the choice: the first accepted entry with enough bits is taken, so for a
// 24-bit input float comes before 32-bit PCM. Entries that share a name must stay adjacent, as
// plainNames compares only with the last name listed to show "8-bit" once.
constexpr Plain kPlain[] = {
    {SF_FORMAT_PCM_S8, 8, "8-bit"},         {SF_FORMAT_PCM_U8, 8, "8-bit"},
    {SF_FORMAT_PCM_16, 16, "16-bit"},       {SF_FORMAT_PCM_24, 24, "24-bit"},
    {SF_FORMAT_FLOAT, 24, "32-bit float"},  {SF_FORMAT_PCM_32, 32, "32-bit"},
    {SF_FORMAT_DOUBLE, 64, "64-bit float"},
};

// The precision of an input's sample format, in the bits of kPlain.
int precisionOf(int subtype)
{
    for (const Plain& plain : kPlain)
        if (plain.subtype == subtype)
            return plain.bits;
    switch (subtype)
    {
    case SF_FORMAT_DPCM_8:
        return 8;
    case SF_FORMAT_DWVW_24:
    case SF_FORMAT_ALAC_24:
    case SF_FORMAT_ALAC_20:
        return 24;
    case SF_FORMAT_ALAC_32:
        return 32;
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
        return 24; // decoded to float, which may pass full scale
    default:
        return 16; // 16-bit words and the companded and ADPCM codings of fewer bits
    }
}

// One of this build of libsndfile's tables: its major formats (SFC_GET_FORMAT_MAJOR_COUNT,
// SFC_GET_FORMAT_MAJOR) or its sample formats (the SUBTYPE commands).
std::vector<SF_FORMAT_INFO> formatTable(int countCommand, int entryCommand)
{
    int nCount = 0;
    sf_command(nullptr, countCommand, &nCount, sizeof(nCount));
    std::vector<SF_FORMAT_INFO> table(static_cast<size_t>(std::max(nCount, 0)));
    for (int i = 0; i < nCount; ++i)
    {
        SF_FORMAT_INFO& info = table[static_cast<size_t>(i)];
        info.format = i;
        sf_command(nullptr, entryCommand, &info, sizeof(info));
    }
    return table;
}

std::vector<SF_FORMAT_INFO> subtypeTable()
{
    return formatTable(SFC_GET_FORMAT_SUBTYPE_COUNT, SFC_GET_FORMAT_SUBTYPE);
}

// The major formats this build of libsndfile writes, with their table extensions.
std::vector<std::pair<int, std::string>> builtMajorFormats()
{
    std::vector<std::pair<int, std::string>> formats;
    for (const SF_FORMAT_INFO& info : formatTable(SFC_GET_FORMAT_MAJOR_COUNT, SFC_GET_FORMAT_MAJOR))
        formats.emplace_back(info.format & SF_FORMAT_TYPEMASK,
                             info.extension ? info.extension : "");
    return formats;
}

bool isBuiltSubtype(int subtype)
{
    for (const SF_FORMAT_INFO& info : subtypeTable())
        if ((info.format & SF_FORMAT_SUBMASK) == subtype)
            return true;
    return false;
}

bool isBuiltMajor(int major)
{
    for (const auto& [format, extension] : builtMajorFormats())
        if (format == major)
            return true;
    return false;
}

// The major format an extension names in this build, else 0.
int majorFormatFor(const std::string& extension)
{
    if (extension.empty())
        return 0;
    for (const Alias& alias : kAliases)
        if (extension == alias.extension)
            return isBuiltMajor(alias.major) &&
                           (alias.subtype == 0 || isBuiltSubtype(alias.subtype))
                       ? alias.major
                       : 0;
    for (const auto& [format, tableExtension] : builtMajorFormats())
        if (extension == tableExtension)
            return format;
    return 0;
}

// Types that need a codec library, which a build of libsndfile may lack: a name with one of
// these extensions is refused there rather than written as WAV.
constexpr const char* kCodecTypes[] = {"flac", "oga", "m1a"};

bool isKnownType(const std::string& extension)
{
    for (const Alias& alias : kAliases)
        if (extension == alias.extension)
            return true;
    for (const char* type : kCodecTypes)
        if (extension == type)
            return true;
    return false;
}

// The types that can be written to a pipe: their headers are complete before the audio.
bool streamsToPipe(int major)
{
    return major == SF_FORMAT_RAW || major == SF_FORMAT_AU || major == SF_FORMAT_FLAC ||
           major == SF_FORMAT_OGG || major == SF_FORMAT_MPEG;
}

// The types of OUT's name or --type: the type asked for (empty: none) and its major format
// (0: the name names none, so WAV, or AU on standard output).
std::pair<std::string, int> outputType(const std::string& path, const FormatRequest& request)
{
    const std::string type = request.type.empty() ? lowerExtension(path) : toLower(request.type);
    const int nMajor = majorFormatFor(type);
    if (nMajor == 0 && (!request.type.empty() || isKnownType(type)))
        throw CHostError(
            (request.type.empty() ? "'" + path + "': " : "--type " + request.type + ": ") +
                "this build of undulo-host writes no " + type + " files; it writes " +
                writableTypes(),
            CHostError::kUsage);
    return {type, nMajor};
}

bool isWritable(int format, int channels, int sampleRate)
{
    SF_INFO info = {};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    // The check covers the whole combination, so a format accepted in stereo may be refused for
    // another channel count or rate.
    return sf_format_check(&info) == SF_TRUE;
}

// The plain sample formats that major takes, as "8-bit, 16-bit, 24-bit".
std::string plainNames(int major, int channels, int sampleRate)
{
    std::string names;
    const char* pLast = "";
    for (const Plain& plain : kPlain)
        if (isWritable(major | plain.subtype, channels, sampleRate) &&
            std::string(plain.name) != pLast)
        {
            names += (names.empty() ? "" : ", ") + std::string(plain.name);
            pLast = plain.name;
        }
    return names.empty() ? "none" : names;
}

int askedSubtype(const FormatRequest& request)
{
    if (request.isFloat)
    {
        // Bits of 0 here means a bare --float, taken as 32-bit.
        if (request.bits == 0 || request.bits == 32)
            return SF_FORMAT_FLOAT;
        if (request.bits == 64)
            return SF_FORMAT_DOUBLE;
        throw CHostError("--float takes --bits 32 or 64, not " + std::to_string(request.bits),
                         CHostError::kUsage);
    }
    switch (request.bits)
    {
    case 8:
        return SF_FORMAT_PCM_S8;
    case 16:
        return SF_FORMAT_PCM_16;
    case 24:
        return SF_FORMAT_PCM_24;
    case 32:
        return SF_FORMAT_PCM_32;
    default:
        throw CHostError("--bits takes 8, 16, 24 or 32 (64 with --float), not " +
                             std::to_string(request.bits),
                         CHostError::kUsage);
    }
}
} // namespace

int chooseOutputFormat(const std::string& path, const FormatRequest& request, int inputFormat,
                       int channels, int sampleRate)
{
    checkOutputType(path, request);
    auto [type, nMajor] = outputType(path, request);
    if (nMajor == 0)
        nMajor = path == "-" ? SF_FORMAT_AU : SF_FORMAT_WAV;
    // A WAVE_FORMAT_EXTENSIBLE input keeps its kind of header (and with it its channel mask).
    if (nMajor == SF_FORMAT_WAV && (inputFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAVEX)
        nMajor = SF_FORMAT_WAVEX;
    std::string typeName = type.empty() ? (path == "-" ? "au" : "wav") : type;
    const std::string holds =
        " (" + counted(channels, "channel") + " at " + std::to_string(sampleRate) + " Hz)";

    if (request.bits != 0 || request.isFloat)
    {
        int nSubtype = askedSubtype(request);
        if (nSubtype == SF_FORMAT_PCM_S8 && !isWritable(nMajor | nSubtype, channels, sampleRate))
            nSubtype = SF_FORMAT_PCM_U8;
        if (!isWritable(nMajor | nSubtype, channels, sampleRate))
            throw CHostError("a " + typeName + " file" + holds +
                                 " cannot hold the samples asked for; it takes: " +
                                 plainNames(nMajor, channels, sampleRate),
                             CHostError::kUsage);
        return nMajor | nSubtype;
    }
    // Opus codes these rates only, which libsndfile finds out once the file exists.
    if (type == "opus" && sampleRate != 8000 && sampleRate != 12000 && sampleRate != 16000 &&
        sampleRate != 24000 && sampleRate != 48000)
        throw CHostError("an opus file holds 8000, 12000, 16000, 24000 or 48000 Hz, not " +
                             std::to_string(sampleRate) + " Hz",
                         CHostError::kUsage);
    for (const Alias& alias : kAliases)
        if (type == alias.extension && alias.subtype != 0 &&
            isWritable(nMajor | alias.subtype, channels, sampleRate))
            return nMajor | alias.subtype;

    const int nInput = inputFormat & SF_FORMAT_SUBMASK;
    // MP3 frames pass the check in a WAV file but cannot be written there.
    const bool bMpegFrames = nInput == SF_FORMAT_MPEG_LAYER_I ||
                             nInput == SF_FORMAT_MPEG_LAYER_II ||
                             nInput == SF_FORMAT_MPEG_LAYER_III;
    if ((!bMpegFrames || nMajor == SF_FORMAT_MPEG) &&
        isWritable(nMajor | nInput, channels, sampleRate))
        return nMajor | nInput;
    const int nBits = precisionOf(nInput);
    bool bTakesPlain = false;
    for (const Plain& plain : kPlain)
    {
        if (!isWritable(nMajor | plain.subtype, channels, sampleRate))
            continue;
        bTakesPlain = true;
        if (plain.bits >= nBits)
            return nMajor | plain.subtype;
    }
    if (bTakesPlain)
        throw CHostError("a " + typeName + " file takes only " +
                             plainNames(nMajor, channels, sampleRate) +
                             " samples, fewer bits than the input has; ask for one with --bits",
                         CHostError::kUsage);
    // A coded type (ogg, mp3): its own coding.
    for (const SF_FORMAT_INFO& info : subtypeTable())
        if (isWritable(nMajor | info.format, channels, sampleRate))
            return nMajor | info.format;
    throw CHostError("no sample format of a " + typeName + " file holds " +
                         counted(channels, "channel") + " at " + std::to_string(sampleRate) + " Hz",
                     CHostError::kUsage);
}

std::string writableTypes()
{
    std::vector<std::string> names;
    const auto add = [&](const std::string& name)
    {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    for (const auto& [format, extension] : builtMajorFormats())
    {
        add(extension);
        for (const Alias& alias : kAliases)
            if (alias.major == format && (alias.subtype == 0 || isBuiltSubtype(alias.subtype)))
                add(alias.extension);
    }
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

void checkOutputType(const std::string& path, const FormatRequest& request)
{
    const auto [type, nMajor] = outputType(path, request);
    const bool bStandardOutput = path == "-";
    std::error_code error;
    const bool bPipe = bStandardOutput ? !CSoundFile::isStandardOutputSeekable()
                                       : std::filesystem::is_fifo(pathOf(path), error);
    if (!bPipe || streamsToPipe(nMajor != 0       ? nMajor
                                : bStandardOutput ? SF_FORMAT_AU
                                                  : SF_FORMAT_WAV))
        return;
    std::string streams;
    for (const auto& [format, extension] : builtMajorFormats())
        if (streamsToPipe(format))
            streams +=
                (streams.empty() ? "" : ", ") + (format == SF_FORMAT_MPEG  ? std::string("mp3")
                                                 : format == SF_FORMAT_OGG ? std::string("ogg")
                                                                           : extension);
    throw CHostError((type.empty() ? std::string("wav") : type) +
                         " files cannot be written to a pipe (their header is finished after "
                         "the audio); --type " +
                         streams + " can",
                     CHostError::kUsage);
}
