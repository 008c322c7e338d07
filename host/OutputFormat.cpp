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

// libsndfile's own table of the major formats and their extensions, plus the usual aliases.
int majorFormatFor(const std::string& extension)
{
    if (extension.empty())
        return 0;
    if (extension == "aif")
        return SF_FORMAT_AIFF;
    if (extension == "opus")
        return SF_FORMAT_OGG;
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

bool isWritable(int format, int channels)
{
    SF_INFO info = {};
    info.format = format;
    info.channels = channels;
    info.samplerate = 44100;
    return sf_format_check(&info) == SF_TRUE;
}
} // namespace

int chooseOutputFormat(const std::string& path, int inputFormat, int channels)
{
    int nMajor = majorFormatFor(lowerExtension(path));
    if (nMajor == 0)
        return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const int nInputSubtype = inputFormat & SF_FORMAT_SUBMASK;
    if (isWritable(nMajor | nInputSubtype, channels))
        return nMajor | nInputSubtype;
    if (isWritable(nMajor | SF_FORMAT_FLOAT, channels))
        return nMajor | SF_FORMAT_FLOAT;
    int nCount = 0;
    sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE_COUNT, &nCount, sizeof(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        SF_FORMAT_INFO info = {};
        info.format = i;
        sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE, &info, sizeof(info));
        if (isWritable(nMajor | info.format, channels))
            return nMajor | info.format;
    }
    throw CHostError("no sample format of '" + path + "' holds " + std::to_string(channels) +
                     " channels");
}
