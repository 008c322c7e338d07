// The libsndfile format of an output file, chosen from its name or type and the input's format.
#pragma once

#include <string>

struct FormatRequest
{
    std::string type; // an extension that names the major format ("--type"); empty: OUT's own
    int bits = 0;     // 8, 16, 24, 32 (64 with isFloat); 0: chosen from the input
    bool isFloat = false;
};

// The major format follows request.type, else the extension of path (any format that
// libsndfile writes, and the usual aliases ogg, opus, mp3, aif, snd); "-" is AU, any other
// name WAV; a WAV from a WAVE_FORMAT_EXTENSIBLE input is one too. The sample format is the one
// asked for, else the input's when the major format takes it, else the nearest one at least as
// precise (float counts as 24 bits), else the codec of a type that takes no plain samples (ogg,
// mp3). Throws CHostError (usage) when the type is unknown, cannot hold what was asked for, or only
// holds fewer bits than the input, and as checkOutputType does.
int chooseOutputFormat(const std::string& path, const FormatRequest& request, int inputFormat,
                       int channels, int sampleRate);

// Throws CHostError (usage) when OUT's name or --type names a type that this build cannot
// write, or one that cannot stream while standard output is a pipe.
void checkOutputType(const std::string& path, const FormatRequest& request);

// The types this build writes, as their extensions: "wav, aiff, au, ...".
std::string writableTypes();
