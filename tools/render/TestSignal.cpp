/*
 * Builds the signal by adding decaying strings on top of each other and then scaling the sum. Each
 * string is a delay line filled with seeded noise and read round and round, smoothed a little on
 * every pass so that the tone fades. generate starts four strings per chord and counts the seed up
 * from 1, so the strings differ but nothing carries over between calls.
 */
#include "tools/render/TestSignal.h"

#include <algorithm>
#include <cmath>

namespace testSignal
{

namespace
{
// Four chords of four notes (Hz): C major, A minor, F major, G major.
constexpr float kChords[4][4] = {{130.81f, 196.00f, 261.63f, 329.63f},
                                 {110.00f, 164.81f, 220.00f, 261.63f},
                                 {87.31f, 174.61f, 220.00f, 261.63f},
                                 {98.00f, 146.83f, 196.00f, 246.94f}};
// At 44100 Hz a chord starts every 66150 frames, so the default 6 seconds hold the four chords
// once.
constexpr float kChordSeconds = 1.5f;
constexpr float kStrumSeconds = 0.018f; // between the strings of one strum
constexpr float kDecay = 0.996f;
constexpr float kLevel = 0.2f;
constexpr float kPeak = 0.7f;

// A small linear congruential generator: the same noise bursts everywhere.
class CNoise
{
public:
    explicit CNoise(uint32_t nSeed) : m_nState(nSeed) {}
    float next()
    {
        m_nState = m_nState * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and map to -1 up to just below 1; seed 1 gives
        // about -0.527 first.
        return static_cast<float>(m_nState >> 8) / 8388608.0f - 1.0f;
    }

private:
    uint32_t m_nState;
};

// Adds one plucked string starting at nStart to the signal.
void pluck(std::vector<float>& signal, int32_t nSampleRate, float fHz, int32_t nStart,
           uint32_t nSeed)
{
    // The length sets the pitch: 44100 / 130.81 rounds to 337 samples. With fewer than two, the
    // averaging below would have no separate neighbour.
    const int32_t nLength = std::max(2, static_cast<int32_t>(std::lround(nSampleRate / fHz)));
    std::vector<float> line(nLength);
    CNoise noise(nSeed);
    for (auto& f : line)
        f = noise.next();
    const int32_t nEnd = static_cast<int32_t>(signal.size());
    int32_t nIndex = 0;
    // A string rings to the end of the signal, under the chords that follow.
    for (int32_t n = nStart; n < nEnd; ++n)
    {
        const int32_t nNext = nIndex + 1 == nLength ? 0 : nIndex + 1;
        const float fOut = line[nIndex];
        line[nIndex] = kDecay * 0.5f * (line[nIndex] + line[nNext]);
        nIndex = nNext;
        signal[n] += kLevel * fOut;
    }
}
} // namespace

std::vector<float> generate(int32_t nSampleRate, float fSeconds)
{
    // The negated comparison refuses NaN as well.
    if (nSampleRate <= 0 || !(fSeconds > 0.0f))
        return {};
    const auto nFrames = static_cast<int32_t>(static_cast<double>(nSampleRate) * fSeconds);
    std::vector<float> signal(nFrames, 0.0f);
    const auto nChordFrames = static_cast<int32_t>(nSampleRate * kChordSeconds);
    const auto nStrumFrames = static_cast<int32_t>(nSampleRate * kStrumSeconds);
    uint32_t nSeed = 1;
    for (int32_t nStart = 0, nChord = 0; nStart < nFrames; nStart += nChordFrames, ++nChord)
    {
        const float* pChord = kChords[nChord % 4];
        for (int32_t s = 0; s < 4; ++s)
            pluck(signal, nSampleRate, pChord[s], std::min(nStart + s * nStrumFrames, nFrames),
                  nSeed++);
    }
    float fPeak = 0.0f;
    for (float f : signal)
        fPeak = std::max(fPeak, std::fabs(f));
    // Silence stays as it is, since the scale would divide by zero.
    if (fPeak > 0.0f)
        for (auto& f : signal)
            f *= kPeak / fPeak;
    return signal;
}

} // namespace testSignal
