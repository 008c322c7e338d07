// An audio file read or written through libsndfile; "-" stands for standard input or output.
#pragma once

#include <sndfile.h>

#include <string>

class CSoundFile
{
public:
    // Opens path for reading; throws CHostError when libsndfile cannot read it.
    static CSoundFile openForReading(const std::string& path);
    // Creates path with the given format, channels and sample rate, named in messages as
    // name (the file it will become); throws CHostError.
    static CSoundFile create(const std::string& path, const std::string& name, int format,
                             int channels, int sampleRate);

    CSoundFile(CSoundFile&& other) noexcept;
    CSoundFile& operator=(CSoundFile&&) = delete;
    ~CSoundFile();

    const SF_INFO& getInfo() const { return m_info; }
    // Whether the length is known (a pipe's is not).
    bool hasLength() const { return m_info.frames > 0 && m_info.frames < SF_COUNT_MAX; }
    // Reads up to frames interleaved frames; answers how many were read (fewer only at the end).
    sf_count_t readFrames(float* interleaved, sf_count_t frames);
    // Writes frames interleaved frames; throws CHostError when they do not all go out.
    void writeFrames(const float* interleaved, sf_count_t frames);
    // Closes the file; throws CHostError when the last data cannot be written.
    void close();

private:
    CSoundFile(SNDFILE* file, const SF_INFO& info, const std::string& name);

    SNDFILE* m_pFile;
    SF_INFO m_info;
    std::string m_name; // as messages show it, quoted
};
