// The libsndfile format of an output file, chosen from its name and the input's format.
#pragma once

#include <string>

// The major format follows the extension of path (any format that libsndfile writes), WAV
// when the extension names none. The sample format is the input's when the major format takes
// it, else 32-bit float, else the first one the major format takes. Throws CHostError when no
// sample format fits the channel count.
int chooseOutputFormat(const std::string& path, int inputFormat, int channels);
