// Touches to files that libsndfile has closed, in place and without moving their audio: a float
// WAV gets the header readers expect, an Ogg file serial numbers that do not change from run
// to run.
#pragma once

#include <string>

// A float WAV's fmt chunk gains its cbSize field and the PEAK chunk (which holds the time it
// was written) becomes a JUNK chunk two bytes shorter, so that the audio stays where it is.
// A file laid out otherwise is left as it is. Throws CHostError when it cannot be rewritten.
void finishFloatWavHeader(const std::string& path);

// Gives every logical stream of an Ogg file a serial number by its order (libsndfile draws one
// from the clock) and the pages their checksums again. Throws CHostError.
void fixOggSerialNumbers(const std::string& path);
