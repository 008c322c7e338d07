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
// more makes every write past that many bytes fail (EFBIG) instead of ending the host;
// standard input is stdinPath (else /dev/null).
HostResult runHost(const std::vector<std::string>& args, long fileSizeLimit = -1,
                   const std::string& stdinPath = "");
// Runs undulo-host with all three standard streams on a pseudo-terminal of the given width
// (0: the default); answers what the terminal showed (in out).
HostResult runHostOnTerminal(const std::vector<std::string>& args, int columns = 0);
// Starts undulo-host without waiting, its standard error into errPath; answers its process.
int startHost(const std::vector<std::string>& args, const std::string& errPath);
// Waits for a started host; answers its exit code (128 + the signal when a signal ended it).
int waitForHost(int process);
// The whole content of a file.
std::string readFile(const std::filesystem::path& path);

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

// The same format, rate and samples, bit for bit (a float WAV's header also holds the time
// it was written, so whole files of two runs may differ).
bool operator==(const Audio& a, const Audio& b);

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
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
