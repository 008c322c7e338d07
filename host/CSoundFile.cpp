#include "host/CSoundFile.h"

#include "host/CHostError.h"

#include <utility>

CSoundFile CSoundFile::openForReading(const std::string& path)
{
    SF_INFO info = {};
    SNDFILE* pFile = sf_open(path.c_str(), SFM_READ, &info);
    if (!pFile)
        throw CHostError("cannot read audio file '" + path + "': " + sf_strerror(nullptr));
    return CSoundFile(pFile, info, path);
}

CSoundFile CSoundFile::create(const std::string& path, int format, int channels, int sampleRate)
{
    SF_INFO info = {};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    SNDFILE* pFile = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!pFile)
        throw CHostError("cannot create audio file '" + path + "': " + sf_strerror(nullptr));
    // Integer formats clip rather than wrap a sample beyond full scale.
    sf_command(pFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return CSoundFile(pFile, info, path);
}

CSoundFile::CSoundFile(SNDFILE* file, const SF_INFO& info, const std::string& path)
    : m_pFile(file), m_info(info), m_path(path)
{
}

CSoundFile::CSoundFile(CSoundFile&& other) noexcept
    : m_pFile(std::exchange(other.m_pFile, nullptr)), m_info(other.m_info),
      m_path(std::move(other.m_path))
{
}

CSoundFile::~CSoundFile()
{
    if (m_pFile)
        sf_close(m_pFile);
}

sf_count_t CSoundFile::readFrames(float* interleaved, sf_count_t frames)
{
    const sf_count_t nRead = sf_readf_float(m_pFile, interleaved, frames);
    if (nRead < frames && sf_error(m_pFile) != SF_ERR_NO_ERROR)
        throw CHostError("cannot read audio file '" + m_path + "': " + sf_strerror(m_pFile));
    return nRead;
}

void CSoundFile::writeFrames(const float* interleaved, sf_count_t frames)
{
    if (sf_writef_float(m_pFile, interleaved, frames) != frames)
        throw CHostError("cannot write audio file '" + m_path + "': " + sf_strerror(m_pFile));
}

void CSoundFile::close()
{
    SNDFILE* pFile = std::exchange(m_pFile, nullptr);
    if (pFile && sf_close(pFile) != 0)
        throw CHostError("cannot finish audio file '" + m_path + "'");
}
