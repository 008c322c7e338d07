// Touches to files that libsndfile has closed, in place and without moving their audio: a float
// WAV gets the header readers expect, an Ogg file serial numbers that do not change from run
// to run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A float WAV's fmt chunk gains its cbSize field and the PEAK chunk (which holds the time it
// was written) becomes a JUNK chunk two bytes shorter, so that the audio stays where it is.
// A file laid out otherwise is left as it is. Throws CHostError when it cannot be rewritten.
void finishFloatWavHeader(const std::string& path);

// Gives every logical stream of an Ogg file a serial number by its order (libsndfile draws one
// from the clock) and the pages their checksums again. Throws CHostError.
void fixOggSerialNumbers(const std::string& path);

// The same for an Ogg stream as it goes out: bytes in, whole pages out.
class COggPageRenumbering
{
public:
    // Takes the next bytes of the stream and appends the pages they complete to ready.
    void add(const unsigned char* bytes, size_t count, std::vector<unsigned char>& ready);
    // The bytes of a page not yet complete (none at the end of a whole stream).
    const std::vector<unsigned char>& getPending() const { return m_pending; }
    // Gives a whole page its stream's serial number (by order) and its checksum again.
    void renumber(unsigned char* page, size_t size);

private:
    std::vector<unsigned char> m_pending;
    std::map<uint32_t, uint32_t> m_serials; // libsndfile's: ours
};
