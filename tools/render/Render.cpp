/*
 * Runs a signal through the effect algorithm offline, hashes the output of a scripted render, and
 * writes mono sound files through libsndfile. Both renders go through run, which builds a new
 * algorithm object each time, so one render leaves nothing behind in that object for the next.
 * Writing is separate from rendering: formatFor picks a format from the path and writeSound opens,
 * fills and closes the file.
 */
#include "tools/render/Render.h"

#include "algo/UnduloAlgo.h"
#include "tools/render/TestSignal.h"

#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <functional>
#include <vector>

namespace render
{

namespace
{
// The algorithm is constructed with this block limit, so no entry in a sizes list given to run may
// exceed it.
constexpr int32_t kMaxBlock = 4096;

// A parameter change tied to a frame of the input stream; it takes effect before the block that
// starts at that frame.
struct Change
{
    int32_t nPosition;
    std::function<void(UnduloAlgo&)> apply;
};

// Both renders start from these values, so an edit here reaches renderChecksum as well as
// renderBasic.
void setBasic(UnduloAlgo& algo)
{
    algo.setLfoShape(kLfoSine);
    algo.setLfoRate(0.2f);
    algo.setLfoDepth(50.0f);
    algo.setWet(40.0f);
    algo.setBlend(50.0f);
    algo.setDelay(11.9f);
}

// Runs in through a fresh mono algorithm; the stream gets the latency's worth of silence
// appended, and the first latency frames of the output (the collector's start) are dropped.
std::vector<float> run(const std::vector<float>& signal, int32_t nSampleRate,
                       const std::vector<int32_t>& sizes, const std::vector<Change>& changes)
{
    UnduloAlgo algo(1, nSampleRate, 1, kMaxBlock);
    algo.resume();
    setBasic(algo);
    // One reading serves both the padding here and the cut at the end, which is why the result has
    // exactly as many frames as the signal.
    const int32_t nLatency = algo.getLatency();
    std::vector<float> in(signal);
    in.resize(signal.size() + nLatency, 0.0f);
    std::vector<float> out(in.size(), 0.0f);
    const auto nTotal = static_cast<int32_t>(in.size());
    size_t nChange = 0;
    int32_t nPos = 0;
    for (size_t s = 0; nPos < nTotal; ++s)
    {
        // A loop rather than a single test, so that changes sharing a position all apply before
        // the next block. The list must be in ascending order, since only its next entry is looked
        // at.
        while (nChange < changes.size() && changes[nChange].nPosition <= nPos)
            changes[nChange++].apply(algo);
        // The sizes repeat in a cycle, so the list must not be empty and its entries must be
        // positive for the position to advance.
        int32_t n = std::min(sizes[s % sizes.size()], nTotal - nPos);
        // Cuts the block short so that the next change falls on a block start. In renderChecksum
        // the 333-frame block starting at 29702 would pass the change at 30000, so it shrinks to
        // 298 frames; the cycle then moves on to size 1.
        if (nChange < changes.size())
            n = std::min(n, changes[nChange].nPosition - nPos);
        float* pIn = in.data() + nPos;
        float* pOut = out.data() + nPos;
        algo.process(&pIn, &pOut, n, false);
        nPos += n;
    }
    out.erase(out.begin(), out.begin() + nLatency);
    return out;
}
} // namespace

std::vector<float> renderBasic(const std::vector<float>& signal, int32_t nSampleRate)
{
    return run(signal, nSampleRate, {512}, {});
}

uint64_t renderChecksum()
{
    const std::vector<float> signal =
        testSignal::generate(kSampleRate, testSignal::kDefaultSeconds);
    // Positions ascend, as run requires, and the last lies before the end of the 264600 frames
    // that six seconds give. Moving or editing an entry alters the render that is hashed.
    const std::vector<Change> changes = {
        {30000, [](UnduloAlgo& a) { a.setLfoShape(kLfoSquare); }},
        {52000, [](UnduloAlgo& a) { a.setLfoRate(3.5f); }},
        {70000, [](UnduloAlgo& a) { a.setLfoDepth(100.0f); }},
        {90001, [](UnduloAlgo& a) { a.setLfoShape(kLfoTriangle); }},
        {110000, [](UnduloAlgo& a) { a.setDelay(4.3f); }},
        {140000, [](UnduloAlgo& a) { a.setBlend(100.0f); }},
        {160000, [](UnduloAlgo& a) { a.setLfoShape(kLfoSine); }},
        {175000, [](UnduloAlgo& a) { a.setWet(7.0f); }},
        {200000, [](UnduloAlgo& a) { a.setDelay(24.9f); }},
        {220000, [](UnduloAlgo& a) { a.setWet(100.0f); }},
        {240000, [](UnduloAlgo& a) { a.setLfoRate(10.0f); }},
    };
    const std::vector<float> out = run(signal, kSampleRate, {64, 512, 4096, 333, 1}, changes);
    uint64_t nHash = 14695981039346656037ull;
    for (float f : out)
    {
        // Hashes the exact bit pattern, so even 0.0 and -0.0 count as different. Shifting out the
        // low byte first keeps the byte order the same on every machine.
        const auto nBits = std::bit_cast<uint32_t>(f);
        for (int nByte = 0; nByte < 4; ++nByte)
        {
            nHash ^= (nBits >> (8 * nByte)) & 0xffu;
            nHash *= 1099511628211ull;
        }
    }
    return nHash;
}

namespace
{
// The libsndfile format that a file's extension names, 0 for none.
int formatFor(const std::string& path, int32_t nSampleRate)
{
    // A dot before the last separator belongs to a directory name: "out.d/take" has no extension
    // and so becomes a WAV file.
    const size_t nSlash = path.find_last_of("/\\");
    const size_t nDot = path.find_last_of('.');
    std::string extension =
        nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash)
            ? std::string()
            : path.substr(nDot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // These spellings are settled before the library is asked, because each entry in its list
    // reports just one extension.
    int nMajor = 0;
    if (extension.empty())
        nMajor = SF_FORMAT_WAV;
    else if (extension == "ogg" || extension == "opus")
        nMajor = SF_FORMAT_OGG;
    else if (extension == "mp3")
        nMajor = SF_FORMAT_MPEG;
    else if (extension == "aif")
        nMajor = SF_FORMAT_AIFF;
    // These queries need no open file, hence the null handle. The format field carries the list
    // index in and the format code out; the loop stops at the first match.
    int nCount = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &nCount, sizeof(nCount));
    for (int i = 0; i < nCount && nMajor == 0; ++i)
    {
        SF_FORMAT_INFO info = {};
        info.format = i;
        sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof(info));
        if (info.extension && extension == info.extension)
            nMajor = info.format & SF_FORMAT_TYPEMASK;
    }
    if (nMajor == 0)
        return 0;
    // Order is preference. For the general case the library's other subtypes are appended as
    // fallbacks; repeats do no harm because the first accepted one wins. FLAC, for example, takes
    // no float samples and ends up with 24 bits.
    std::vector<int> subtypes = {SF_FORMAT_FLOAT, SF_FORMAT_PCM_24, SF_FORMAT_PCM_16};
    if (extension == "opus")
        subtypes = {SF_FORMAT_OPUS};
    else if (nMajor == SF_FORMAT_OGG)
        subtypes = {SF_FORMAT_VORBIS};
    else if (nMajor == SF_FORMAT_MPEG)
        subtypes = {SF_FORMAT_MPEG_LAYER_III};
    else
    {
        sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE_COUNT, &nCount, sizeof(nCount));
        for (int i = 0; i < nCount; ++i)
        {
            SF_FORMAT_INFO info = {};
            info.format = i;
            sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE, &info, sizeof(info));
            subtypes.push_back(info.format & SF_FORMAT_SUBMASK);
        }
    }
    // Each pairing is tested with the channel count and sample rate of the actual file; if none
    // passes, the result is 0, as for an unknown extension.
    for (const int nSubtype : subtypes)
    {
        SF_INFO info = {};
        info.format = nMajor | nSubtype;
        info.channels = 1;
        info.samplerate = nSampleRate;
        if (sf_format_check(&info))
            return info.format;
    }
    return 0;
}
} // namespace

bool writeSound(const std::string& path, const std::vector<float>& samples, int32_t nSampleRate,
                std::string& error)
{
    SF_INFO info;
    std::memset(&info, 0, sizeof info);
    info.samplerate = nSampleRate;
    info.channels = 1;
    info.format = formatFor(path, nSampleRate);
    if (info.format == 0)
    {
        error = "its extension names no audio file type that can be written";
        return false;
    }
    SNDFILE* pFile = sf_open(path.c_str(), SFM_WRITE, &info);
    if (pFile == nullptr)
    {
        // A failed open gives no handle to ask, so the reason comes from the library's global
        // error state.
        error = sf_strerror(nullptr);
        return false;
    }
    // No PEAK chunk: it holds the time of writing, and the same render gives the same bytes.
    sf_command(pFile, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // With one channel, a frame is a single sample, so the vector's size is the frame count.
    const auto nFrames = static_cast<sf_count_t>(samples.size());
    const sf_count_t nWritten = sf_writef_float(pFile, samples.data(), nFrames);
    // The message has to be fetched before sf_close, which releases the handle.
    if (nWritten != nFrames)
        error = sf_strerror(pFile);
    // Closing can fail too, and it happens even after a short write. An earlier message is kept;
    // the result below also reads error, so callers pass it in empty.
    if (sf_close(pFile) != 0 && error.empty())
        error = "could not finish the file";
    return nWritten == nFrames && error.empty();
}

} // namespace render
