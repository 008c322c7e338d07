// Runs undulo-host as a child process and collects what it printed; writes and reads the
// audio files the tests hand it.
#pragma once

#include <sndfile.h>

#include <filesystem>
#include <string>
#include <vector>

struct HostResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs undulo-host with args; stdout and stderr are collected apart. A fileSizeLimit of 0 or
// more makes every write past that many bytes fail (EFBIG) instead of ending the host.
HostResult runHost(const std::vector<std::string>& args, long fileSizeLimit = -1);
// Runs undulo-host with all three standard streams on a pseudo-terminal; answers what the
// terminal showed (in out).
HostResult runHostOnTerminal(const std::vector<std::string>& args);

struct Audio
{
    int channels = 1;
    int sampleRate = 44100;
    int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    std::vector<float> samples; // interleaved

    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
    float at(size_t frame, int channel) const
    {
        return samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
    }
};

void writeAudio(const std::filesystem::path& path, const Audio& audio);
Audio readAudio(const std::filesystem::path& path);
// A deterministic test signal: channel c is a different sawtooth per channel.
Audio makeSignal(size_t frames, int channels, int sampleRate);

// A fresh folder, removed with the object.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};
