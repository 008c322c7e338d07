#include "host/CSoundFile.h"

#include "host/CHostError.h"
#include "host/HostSystem.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace
{
// What failed a write. A codec's encoder (FLAC's) reports its own failure for any write the
// system refused ("problem with initialization of the flac decoder"): the system's reason,
// left in errno by that write, says what happened (a full disk).
std::string writeError(SNDFILE* file)
{
    const int nSystemError = errno;
    bool bWriteError = nSystemError == ENOSPC || nSystemError == EFBIG || nSystemError == EIO ||
                       nSystemError == EPIPE || nSystemError == EROFS;
#ifdef EDQUOT
    bWriteError = bWriteError || nSystemError == EDQUOT;
#endif
    if (sf_error(file) != SF_ERR_SYSTEM && bWriteError)
        return std::strerror(nSystemError);
    return sf_strerror(file);
}

std::string describe(const std::string& path, const char* stream)
{
    return path == "-" ? std::string(stream) : "'" + path + "'";
}
} // namespace

CSoundFile CSoundFile::openForReading(const std::string& path)
{
    SF_INFO info = {};
    const std::string name = describe(path, "standard input");
    SNDFILE* pFile = path == "-"
                         ? sf_open_fd(hostSystem::standardInput(), SFM_READ, &info, SF_FALSE)
                         : hostSystem::openSoundFile(path, SFM_READ, &info);
    if (!pFile)
        throw CHostError("cannot read audio file " + name + ": " + sf_strerror(nullptr));
    return CSoundFile(pFile, info, name);
}

CSoundFile CSoundFile::create(const std::string& path, const std::string& name, int format,
                              int channels, int sampleRate)
{
    SF_INFO info = {};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    const std::string shownName = describe(name, "standard output");
    SNDFILE* pFile = path == "-"
                         ? sf_open_fd(hostSystem::standardOutput(), SFM_WRITE, &info, SF_FALSE)
                         : hostSystem::openSoundFile(path, SFM_WRITE, &info);
    if (!pFile)
        throw CHostError("cannot create audio file " + shownName + ": " + sf_strerror(nullptr));
    // Integer formats clip rather than wrap a sample beyond full scale.
    sf_command(pFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return CSoundFile(pFile, info, shownName);
}

CSoundFile::CSoundFile(SNDFILE* file, const SF_INFO& info, const std::string& name)
    : m_pFile(file), m_info(info), m_name(name)
{
}

CSoundFile::CSoundFile(CSoundFile&& other) noexcept
    : m_pFile(std::exchange(other.m_pFile, nullptr)), m_info(other.m_info),
      m_name(std::move(other.m_name))
{
}

CSoundFile::~CSoundFile()
{
    if (m_pFile)
        sf_close(m_pFile);
}

sf_count_t CSoundFile::readFrames(float* interleaved, sf_count_t frames)
{
    sf_count_t nDone = 0;
    // A pipe may hand over less than asked before its end.
    while (nDone < frames)
    {
        const sf_count_t nRead =
            sf_readf_float(m_pFile, interleaved + nDone * m_info.channels, frames - nDone);
        if (nRead < frames - nDone && sf_error(m_pFile) != SF_ERR_NO_ERROR)
            throw CHostError("cannot read audio file " + m_name + ": " + sf_strerror(m_pFile));
        if (nRead <= 0)
            break;
        nDone += nRead;
    }
    return nDone;
}

void CSoundFile::writeFrames(const float* interleaved, sf_count_t frames)
{
    errno = 0;
    if (sf_writef_float(m_pFile, interleaved, frames) != frames)
        throw CHostError("cannot write audio file " + m_name + ": " + writeError(m_pFile));
}

void CSoundFile::close()
{
    SNDFILE* pFile = std::exchange(m_pFile, nullptr);
    if (pFile && sf_close(pFile) != 0)
        throw CHostError("cannot finish audio file " + m_name);
}
