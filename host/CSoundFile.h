// An audio file read or written through libsndfile; "-" stands for standard input or output.
#pragma once

#include <sndfile.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// How to read a file without a header: all zero reads the header.
struct RawLayout
{
    int sampleRate = 0;
    int channels = 0;
    int subtype = 0; // SF_FORMAT_PCM_16, SF_FORMAT_FLOAT, ...

    bool isSet() const { return subtype != 0; }
    // From "RATE:CHANNELS:FORMAT", FORMAT one of 8, 16, 24, 32 (signed integers), float or
    // double, little-endian; throws CHostError (usage).
    static RawLayout parse(const std::string& text);
};

class CSoundFile
{
public:
    // Opens path for reading (headerless when raw is set); throws CHostError when libsndfile
    // cannot read it. Standard input that is a pipe streams when its type is read strictly
    // forward: raw samples, and WAV and AU where libsndfile reads a pipe of ours (not on
    // Windows). Otherwise, and for the types whose readers look back (FLAC, Ogg, MP3), it is
    // first copied to a temporary file.
    static CSoundFile openForReading(const std::string& path, const RawLayout& raw = {});
    // Creates path with the given format, channels and sample rate, named in messages as
    // name (the file it will become), with channelMap (libsndfile's SF_CHANNEL_MAP_ values)
    // where the format holds one; throws CHostError.
    static CSoundFile create(const std::string& path, const std::string& name, int format,
                             int channels, int sampleRate, const std::vector<int>& channelMap = {});
    // Whether standard output can be written back (a file, not a pipe).
    static bool isStandardOutputSeekable();

    CSoundFile(CSoundFile&& other) noexcept;
    CSoundFile& operator=(CSoundFile&&) = delete;
    ~CSoundFile();

    const SF_INFO& getInfo() const { return m_info; }
    // The input's channel map; empty when it has none.
    const std::vector<int>& getChannelMap() const { return m_channelMap; }
    // Whether the length is known (a pipe's is not).
    bool hasLength() const { return m_info.frames > 0 && m_info.frames < SF_COUNT_MAX; }
    // Reads up to frames interleaved frames; answers how many were read (fewer only at the end).
    sf_count_t readFrames(float* interleaved, sf_count_t frames);
    // Writes frames interleaved frames; throws CHostError when they do not all go out.
    void writeFrames(const float* interleaved, sf_count_t frames);
    // Closes the file and puts its header in its final form; throws CHostError when the last
    // data cannot be written.
    void close();

private:
    struct Stream;
    CSoundFile(SNDFILE* file, const SF_INFO& info, const std::string& name);

    SNDFILE* m_pFile;
    SF_INFO m_info;
    std::string m_name;      // as messages show it, quoted
    std::string m_writePath; // of a created file that is patched once closed; empty: none
    std::vector<int> m_channelMap;
    std::FILE* m_pSpool = nullptr;     // the copy of standard input, if any
    int m_nStream = -1;                // the pipe that standard input streams through, if any
    std::unique_ptr<Stream> m_pStream; // standard output written forward only, if so
};
