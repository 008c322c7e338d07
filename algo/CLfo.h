#pragma once

#include "algo/SquareLevelRun.h"

#include <cstdint>
#include <memory>

// The oscillator's shapes; any other shape value gives the sine.
enum LfoShape : int32_t
{
    kLfoSine = 0,
    kLfoSquare = 1, // smoothed
    kLfoTriangle = 2
};

// Low-frequency oscillator that sweeps the modulated delay: one block of values per channel at a
// time, in samples of delay offset (shapes: LfoShape). After a phase change (and with two or more
// channels after any change) the sine and triangle glide onto the new curve through a one-pole
// low-pass.
class CLfo
{
public:
    static constexpr int32_t kLongestPeriod = 1073741823;

    CLfo(int32_t nChannels, float fSampleRate, int32_t nBlockLength, int32_t nRampLength);
    CLfo(const CLfo&) = delete;
    CLfo& operator=(const CLfo&) = delete;

    void reset();
    void setFrequency(float fHz);
    void setAmplitude(float fSamples);
    void setShape(int32_t nShape);
    void setPhase(int32_t nDegrees, int32_t nChannel);
    // Writes nFrames values of every channel into ppOut[c][0 .. nFrames-1].
    void generate(float** ppOut, int32_t nFrames);

    int32_t getPeriod() const { return m_nPeriod; }
    int32_t getHalfPeriod() const { return m_nHalfPeriod; }
    int32_t getShape() const { return m_nShape; }
    float getFrequency() const { return m_fFrequency; }
    float getAmplitude() const { return m_fAmplitude; }
    int32_t getPhaseOffset(int32_t nChannel) const { return m_pPhaseOffsets[nChannel]; }
    int32_t getPosition(int32_t nChannel) const { return m_pPositions[nChannel]; }
    int32_t getSineCounter(int32_t nChannel) const { return m_pSineCounters[nChannel]; }
    bool isGliding(int32_t nChannel) const { return m_pGlideFlags[nChannel] != 0; }
    float getPhase(int32_t nChannel) const { return m_pPhases[nChannel]; }

private:
    void generateSine(float** ppOut, int32_t nFrames);
    void generateSquare(float** ppOut, int32_t nFrames);
    void generateTriangle(float** ppOut, int32_t nFrames);

    std::unique_ptr<int32_t[]> m_pPhaseOffsets;
    std::unique_ptr<int32_t[]> m_pPositions;
    std::unique_ptr<int32_t[]> m_pSineCounters;
    std::unique_ptr<float[]> m_pPreviousOutputs;
    std::unique_ptr<uint8_t[]> m_pGlideFlags;
    int32_t m_nSampleRate;
    float m_fAmplitude = 1.0f;
    float m_fFrequency = 0.2f;
    std::unique_ptr<float[]> m_pPhases;
    int32_t m_nChannels;
    float m_fRadiansPerSampleHz;
    int32_t m_nPeriod = 0;
    int32_t m_nHalfPeriod = 0;
    float m_fCentre = 0.0f;
    int32_t m_nRampLength;
    float m_fRampSlope = 0.0f;
    int32_t m_nShape = 0;
    float m_fSkew = 0.0f;
    int32_t m_nSkewSamples = 0;
    float m_fRiseSlope = 0.0f;
    float m_fFallSlope = 0.0f;
    // The square's low-pass runs on its high and low levels, and where each channel is in them.
    CSquareLevelRun m_squareHigh;
    CSquareLevelRun m_squareLow;
    std::unique_ptr<SquareRunCursor[]> m_pSquareCursors;
};
