#include "host/CSoundFile.h"

#include "host/CHostError.h"
#include "host/HostSystem.h"
#include "host/SoundFilePatches.h"
#include "host/Utf8Path.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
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

bool isSeekable(int fd)
{
    return lseek(fd, 0, SEEK_CUR) != -1;
}

bool isNamedPipe(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_fifo(pathOf(path), error);
}

// Writes all of count bytes to fd; false when a write fails.
bool writeAllTo(int fd, const void* bytes, size_t count)
{
    const auto* pBytes = static_cast<const unsigned char*>(bytes);
    size_t nDone = 0;
    while (nDone < count)
    {
        const auto nWritten = ::write(
            fd, pBytes + nDone, static_cast<unsigned>(std::min<size_t>(count - nDone, 1 << 20)));
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        nDone += static_cast<size_t>(nWritten);
    }
    return true;
}

// Reads from fd into buffer until count bytes are there or the input ends; answers how many,
// or -1 when a read fails.
long readUpTo(int fd, char* buffer, size_t count)
{
    size_t nDone = 0;
    while (nDone < count)
    {
        const auto nRead = read(fd, buffer + nDone, static_cast<unsigned>(count - nDone));
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead < 0)
            return -1;
        if (nRead == 0)
            break;
        nDone += static_cast<size_t>(nRead);
    }
    return static_cast<long>(nDone);
}

// Whether a file that starts with head is of a type that libsndfile reads strictly forward,
// so that it can come from a pipe as it is: WAV and AU. FLAC, Ogg and MP3 readers look back.
bool readsForward(const std::string& head)
{
    const auto has = [&](size_t offset, const char* tag)
    { return head.size() >= offset + 4 && head.compare(offset, 4, tag) == 0; };
    return ((has(0, "RIFF") || has(0, "RIFX")) && has(8, "WAVE")) || has(0, ".snd");
}

// Standard input, of which head has been read, copied to an unnamed temporary file and read
// from its start; throws CHostError when it cannot be made or filled.
std::FILE* spoolStandardInput(const std::string& head)
{
    std::FILE* pSpool = hostSystem::createTemporaryFile();
    if (!pSpool)
        throw CHostError("cannot copy standard input to a temporary file");
    const int nInput = hostSystem::standardInput();
    const auto fail = [&](const char* message)
    {
        std::fclose(pSpool);
        return CHostError(message);
    };
    if (std::fwrite(head.data(), 1, head.size(), pSpool) != head.size())
        throw fail("cannot copy standard input to a temporary file");
    char buffer[65536];
    while (true)
    {
        const long nRead = readUpTo(nInput, buffer, sizeof(buffer));
        if (nRead < 0)
            throw fail("cannot read audio file standard input");
        if (nRead == 0)
            break;
        if (std::fwrite(buffer, 1, static_cast<size_t>(nRead), pSpool) != size_t(nRead))
            throw fail("cannot copy standard input to a temporary file");
    }
    if (std::fflush(pSpool) != 0 || std::fseek(pSpool, 0, SEEK_SET) != 0)
        throw fail("cannot copy standard input to a temporary file");
    return pSpool;
}

// A pipe of our own whose reading end gives head and then the rest of standard input as it
// arrives, copied by a thread of its own; -1 when no pipe can be made. The thread touches
// nothing but the two descriptors and ends with the input or when the reading end is closed.
int streamStandardInput(std::string head)
{
    int nRead = -1;
    int nWrite = -1;
    if (!hostSystem::createPipe(nRead, nWrite))
        return -1;
    const int nInput = hostSystem::standardInput();
    std::thread(
        [head = std::move(head), nInput, nWrite]
        {
            bool bOpen = writeAllTo(nWrite, head.data(), head.size());
            char buffer[65536];
            while (bOpen)
            {
                const auto nGot = read(nInput, buffer, sizeof(buffer));
                if (nGot < 0 && errno == EINTR)
                    continue;
                if (nGot <= 0)
                    break;
                bOpen = writeAllTo(nWrite, buffer, static_cast<size_t>(nGot));
            }
            ::close(nWrite);
        })
        .detach();
    return nRead;
}

bool isFloatWav(int format)
{
    const int nSubtype = format & SF_FORMAT_SUBMASK;
    return (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV &&
           (nSubtype == SF_FORMAT_FLOAT || nSubtype == SF_FORMAT_DOUBLE);
}
} // namespace

// A pipe (standard output or a named one) written strictly forward. An encoder that goes back to
// finish its header (FLAC) would, on a pipe that libsndfile pretends to seek, write that header
// again at the end; here what it writes away from the end is dropped, and the stream stays as it
// was. An Ogg stream's pages get serial numbers by their order on the way (libsndfile draws them
// from the clock).
struct CSoundFile::Stream
{
    int fd = -1;
    bool ownsFd = false; // a named pipe opened here
    std::unique_ptr<COggPageRenumbering> pOgg;
    sf_count_t end = 0;      // of what went out
    sf_count_t position = 0; // where the writer believes it is
    std::vector<unsigned char> ready;

    bool send(const unsigned char* bytes, size_t count) const
    {
        return writeAllTo(fd, bytes, count);
    }

    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream()
    {
        if (ownsFd)
            ::close(fd);
    }

    static sf_count_t length(void* self) { return static_cast<Stream*>(self)->end; }
    static sf_count_t seek(sf_count_t offset, int whence, void* self)
    {
        Stream& stream = *static_cast<Stream*>(self);
        const sf_count_t nBase = whence == SEEK_SET   ? 0
                                 : whence == SEEK_CUR ? stream.position
                                                      : stream.end;
        stream.position = std::max<sf_count_t>(0, nBase + offset);
        return stream.position;
    }
    static sf_count_t read(void*, sf_count_t, void*) { return 0; }
    static sf_count_t write(const void* data, sf_count_t count, void* self)
    {
        Stream& stream = *static_cast<Stream*>(self);
        if (stream.position != stream.end)
        {
            stream.position += count;
            return count;
        }
        const auto* pBytes = static_cast<const unsigned char*>(data);
        bool bSent = false;
        if (stream.pOgg)
        {
            stream.ready.clear();
            stream.pOgg->add(pBytes, static_cast<size_t>(count), stream.ready);
            bSent = stream.send(stream.ready.data(), stream.ready.size());
        }
        else
            bSent = stream.send(pBytes, static_cast<size_t>(count));
        if (!bSent)
            return 0;
        stream.end += count;
        stream.position = stream.end;
        return count;
    }
    static sf_count_t tell(void* self) { return static_cast<Stream*>(self)->position; }
};

RawLayout RawLayout::parse(const std::string& text)
{
    const auto fail = [&]
    {
        return CHostError("--raw takes RATE:CHANNELS:FORMAT (FORMAT 8, 16, 24, 32, float or "
                          "double), such as 48000:2:24, not '" +
                              text + "'",
                          CHostError::kUsage);
    };
    const size_t nFirst = text.find(':');
    const size_t nSecond = nFirst == std::string::npos ? nFirst : text.find(':', nFirst + 1);
    if (nSecond == std::string::npos)
        throw fail();
    const auto number = [&](const std::string& part, long high)
    {
        char* pEnd = nullptr;
        const long nValue = std::strtol(part.c_str(), &pEnd, 10);
        if (part.empty() || *pEnd != 0 || nValue < 1 || nValue > high)
            throw fail();
        return static_cast<int>(nValue);
    };
    RawLayout layout;
    layout.sampleRate = number(text.substr(0, nFirst), 1 << 24);
    layout.channels = number(text.substr(nFirst + 1, nSecond - nFirst - 1), 1024);
    const std::string format = text.substr(nSecond + 1);
    const std::pair<const char*, int> kFormats[] = {
        {"8", SF_FORMAT_PCM_S8},  {"16", SF_FORMAT_PCM_16},   {"24", SF_FORMAT_PCM_24},
        {"32", SF_FORMAT_PCM_32}, {"float", SF_FORMAT_FLOAT}, {"double", SF_FORMAT_DOUBLE},
    };
    for (const auto& [name, subtype] : kFormats)
        if (format == name)
            layout.subtype = subtype;
    if (layout.subtype == 0)
        throw fail();
    return layout;
}

CSoundFile CSoundFile::openForReading(const std::string& path, const RawLayout& raw)
{
    SF_INFO info = {};
    if (raw.isSet())
    {
        info.format = SF_FORMAT_RAW | raw.subtype | SF_ENDIAN_LITTLE;
        info.channels = raw.channels;
        info.samplerate = raw.sampleRate;
    }
    const std::string name = describe(path, "standard input");
    std::FILE* pSpool = nullptr;
    int nStream = -1;
    SNDFILE* pFile = nullptr;
    const int nInput = hostSystem::standardInput();
    if (path != "-")
        pFile = hostSystem::openSoundFile(path, SFM_READ, &info);
    else if (isSeekable(nInput) || raw.isSet())
        pFile = sf_open_fd(nInput, SFM_READ, &info, SF_FALSE); // headerless samples stream too
    else
    {
        // The types read strictly forward stream from the pipe; the others are copied first.
        char head[12];
        const long nHead = readUpTo(nInput, head, sizeof(head));
        if (nHead < 0)
            throw CHostError("cannot read audio file standard input");
        const std::string headBytes(head, static_cast<size_t>(nHead));
        if (readsForward(headBytes))
            nStream = streamStandardInput(headBytes);
        if (nStream >= 0)
            pFile = sf_open_fd(nStream, SFM_READ, &info, SF_FALSE);
        else
        {
            pSpool = spoolStandardInput(headBytes);
            pFile = sf_open_fd(fileno(pSpool), SFM_READ, &info, SF_FALSE);
        }
    }
    if (!pFile)
    {
        if (pSpool)
            std::fclose(pSpool);
        if (nStream >= 0)
            ::close(nStream);
        const int nError = sf_error(nullptr);
        std::string message = "cannot read audio file " + name + ": " + sf_strerror(nullptr);
        if (!raw.isSet() && nError == SF_ERR_UNRECOGNISED_FORMAT)
            message += " (audio without a header needs --raw RATE:CHANNELS:FORMAT)";
        throw CHostError(message);
    }
    CSoundFile file(pFile, info, name);
    file.m_pSpool = pSpool;
    file.m_nStream = nStream;
    std::vector<int> map(static_cast<size_t>(std::max(info.channels, 0)));
    if (!map.empty() && sf_command(pFile, SFC_GET_CHANNEL_MAP_INFO, map.data(),
                                   static_cast<int>(map.size() * sizeof(int))) == SF_TRUE)
        file.m_channelMap = std::move(map);
    return file;
}

CSoundFile CSoundFile::create(const std::string& path, const std::string& name, int format,
                              int channels, int sampleRate, const std::vector<int>& channelMap)
{
    SF_INFO info = {};
    info.format = format;
    info.channels = channels;
    info.samplerate = sampleRate;
    const std::string shownName = describe(name, "standard output");
    const int nMajor = format & SF_FORMAT_TYPEMASK;
    // A pipe, standard output or named, cannot be written back.
    const bool bStandardOutput = path == "-";
    const bool bPipe = bStandardOutput ? !isStandardOutputSeekable() : isNamedPipe(path);
    std::unique_ptr<Stream> pStream;
    SNDFILE* pFile = nullptr;
    if ((bPipe && nMajor == SF_FORMAT_FLAC) ||
        (nMajor == SF_FORMAT_OGG && (bStandardOutput || bPipe)))
    {
        pStream = std::make_unique<Stream>();
        pStream->fd =
            bStandardOutput ? hostSystem::standardOutput() : ::open(path.c_str(), O_WRONLY);
        if (pStream->fd < 0)
            throw CHostError("cannot create audio file " + shownName + ": " + std::strerror(errno));
        pStream->ownsFd = !bStandardOutput;
        if (nMajor == SF_FORMAT_OGG)
            pStream->pOgg = std::make_unique<COggPageRenumbering>();
        SF_VIRTUAL_IO io = {&Stream::length, &Stream::seek, &Stream::read, &Stream::write,
                            &Stream::tell};
        pFile = sf_open_virtual(&io, SFM_WRITE, &info, pStream.get());
    }
    else if (bStandardOutput)
        pFile = sf_open_fd(hostSystem::standardOutput(), SFM_WRITE, &info, SF_FALSE);
    else
        pFile = hostSystem::openSoundFile(path, SFM_WRITE, &info);
    if (!pFile)
        throw CHostError("cannot create audio file " + shownName + ": " + sf_strerror(nullptr));
    CSoundFile file(pFile, info, shownName);
    file.m_pStream = std::move(pStream);
    // Integer formats clip rather than wrap a sample beyond full scale.
    sf_command(pFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The PEAK chunk holds the time it was written: only a float WAV file keeps its place,
    // which becomes padding once the file is closed.
    const bool bPatched =
        !bStandardOutput && !bPipe && (isFloatWav(format) || nMajor == SF_FORMAT_OGG);
    if (!(bPatched && isFloatWav(format)))
        sf_command(pFile, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    if (bPatched)
        file.m_writePath = path;
    // An MP3 stream has no room for the table of its frames that a variable bit rate needs
    // (readers would take the length from its first frame's rate): it gets a constant one.
    if (nMajor == SF_FORMAT_MPEG && bPipe)
    {
        int nMode = SF_BITRATE_MODE_CONSTANT;
        sf_command(pFile, SFC_SET_BITRATE_MODE, &nMode, sizeof(nMode));
    }
    if (!channelMap.empty() && channelMap.size() == static_cast<size_t>(channels))
        sf_command(pFile, SFC_SET_CHANNEL_MAP_INFO, const_cast<int*>(channelMap.data()),
                   static_cast<int>(channelMap.size() * sizeof(int)));
    return file;
}

bool CSoundFile::isStandardOutputSeekable()
{
    return isSeekable(hostSystem::standardOutput());
}

CSoundFile::CSoundFile(SNDFILE* file, const SF_INFO& info, const std::string& name)
    : m_pFile(file), m_info(info), m_name(name)
{
}

CSoundFile::CSoundFile(CSoundFile&& other) noexcept
    : m_pFile(std::exchange(other.m_pFile, nullptr)), m_info(other.m_info),
      m_name(std::move(other.m_name)), m_writePath(std::move(other.m_writePath)),
      m_channelMap(std::move(other.m_channelMap)), m_pSpool(std::exchange(other.m_pSpool, nullptr)),
      m_nStream(std::exchange(other.m_nStream, -1)), m_pStream(std::move(other.m_pStream))
{
}

CSoundFile::~CSoundFile()
{
    if (m_pFile)
        sf_close(m_pFile);
    if (m_pSpool)
        std::fclose(m_pSpool);
    if (m_nStream >= 0)
        ::close(m_nStream);
}

sf_count_t CSoundFile::readFrames(float* interleaved, sf_count_t frames)
{
    sf_count_t nDone = 0;
    // A pipe may hand over less than asked before its end.
    while (nDone < frames)
    {
        // With 512 stereo frames asked for and 200 read, the next call writes at interleaved + 400
        // and asks for 312.
        const sf_count_t nRead =
            sf_readf_float(m_pFile, interleaved + nDone * m_info.channels, frames - nDone);
        // A short count alone may be the end of the data; the error state is what makes it a
        // failure.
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
    // What never became a whole page goes out as it is.
    if (m_pStream && m_pStream->pOgg && !m_pStream->pOgg->getPending().empty() &&
        !m_pStream->send(m_pStream->pOgg->getPending().data(),
                         m_pStream->pOgg->getPending().size()))
        throw CHostError("cannot finish audio file " + m_name);
    if (m_writePath.empty())
        return;
    if (isFloatWav(m_info.format))
        finishFloatWavHeader(m_writePath);
    else
        fixOggSerialNumbers(m_writePath);
}
