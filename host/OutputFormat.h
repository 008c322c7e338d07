// The libsndfile format of an output file, chosen from its name and the input's format.
#pragma once

#include <string>

// The major format follows the extension of path (any format that libsndfile writes, and the
// usual aliases ogg, opus, mp3, aif, snd), WAV with 32-bit float when the extension names none.
// The sample format is the extension's own (opus, mp3), else the input's when the major format
// takes it, else 32-bit float, else the first one the major format takes. Throws CHostError
// when no sample format fits the channel count and rate.
int chooseOutputFormat(const std::string& path, int inputFormat, int channels, int sampleRate);
