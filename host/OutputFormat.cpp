#include "host/OutputFormat.h"

#include "host/CHostError.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>

namespace
{
std::string lowerExtension(const std::string& path)
{
    const size_t nSlash = path.find_last_of('/');
    const size_t nDot = path.find_last_of('.');
    if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash))
        return "";
    std::string extension = path.substr(nDot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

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

// libsndfile's own table of the major formats and their extensions.
int majorFormatFor(const std::string& extension)
{
    if (extension.empty())
        return 0;
    int nCount = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &nCount, sizeof(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        SF_FORMAT_INFO info = {};
        info.format = i;
        sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof(info));
        if (info.extension && extension == info.extension)
            return info.format & SF_FORMAT_TYPEMASK;
    }
    return 0;
}

bool isWritable(int format, int channels, int sampleRate)
{
    SF_INFO info = {};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    return sf_format_check(&info) == SF_TRUE;
}
} // namespace

int chooseOutputFormat(const std::string& path, int inputFormat, int channels, int sampleRate)
{
    const std::string extension = lowerExtension(path);
    int nMajor = 0;
    int nSubtype = 0;
    for (const Alias& alias : kAliases)
        if (extension == alias.extension)
        {
            nMajor = alias.major;
            nSubtype = alias.subtype;
        }
    if (nMajor == 0)
        nMajor = majorFormatFor(extension);
    if (nMajor == 0)
        return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    for (int nCandidate : {nSubtype, inputFormat & SF_FORMAT_SUBMASK, int(SF_FORMAT_FLOAT)})
        if (nCandidate != 0 && isWritable(nMajor | nCandidate, channels, sampleRate))
            return nMajor | nCandidate;
    int nCount = 0;
    sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE_COUNT, &nCount, sizeof(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        SF_FORMAT_INFO info = {};
        info.format = i;
        sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE, &info, sizeof(info));
        if (isWritable(nMajor | info.format, channels, sampleRate))
            return nMajor | info.format;
    }
    throw CHostError("no sample format of '" + path + "' holds " + std::to_string(channels) +
                     " channels at " + std::to_string(sampleRate) + " Hz");
}
