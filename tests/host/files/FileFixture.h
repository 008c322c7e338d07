// A fresh folder for one test, sound files written and read there with libsndfile, and
// undulo-host or undulo-render run on them.
#pragma once

#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class FileFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        m_dir = std::filesystem::temp_directory_path() / ("undulo-files-" + std::to_string(stamp));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string at(const std::string& name) const { return (m_dir / name).string(); }

    // Runs undulo-host with the arguments (separated by spaces).
    static ProgramResult host(const std::string& args)
    {
        return runCommandLine(std::string(UNDULO_HOST_PATH) + " " + args);
    }

    // A file of frames frames of a different ramp per channel; channelMap set when not empty.
    static void writeSound(const std::string& path, int format, int channels, int sampleRate,
                           int frames, const std::vector<int>& channelMap = {})
    {
        SF_INFO info{};
        info.format = format;
        info.channels = channels;
        info.samplerate = sampleRate;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        if (!channelMap.empty())
        {
            ASSERT_EQ(sf_command(file, SFC_SET_CHANNEL_MAP_INFO,
                                 const_cast<int*>(channelMap.data()),
                                 static_cast<int>(channelMap.size() * sizeof(int))),
                      SF_TRUE);
        }
        std::vector<float> samples(static_cast<size_t>(frames * channels));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] =
                static_cast<float>((i * 37 + i / static_cast<size_t>(channels) * 11) % 200) /
                    256.0f -
                0.4f;
        sf_writef_float(file, samples.data(), frames);
        sf_close(file);
    }

    // The file's libsndfile description (format 0 when it cannot be read).
    static SF_INFO inspect(const std::string& path, std::vector<int>* channelMap = nullptr)
    {
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        if (!file)
            return SF_INFO{};
        if (channelMap)
        {
            channelMap->assign(static_cast<size_t>(info.channels), 0);
            if (sf_command(file, SFC_GET_CHANNEL_MAP_INFO, channelMap->data(),
                           static_cast<int>(channelMap->size() * sizeof(int))) != SF_TRUE)
                channelMap->clear();
        }
        sf_close(file);
        return info;
    }

    static std::vector<unsigned char> bytes(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), {});
    }

    static uint32_t le32(const std::vector<unsigned char>& data, size_t offset)
    {
        return uint32_t(data[offset]) | uint32_t(data[offset + 1]) << 8 |
               uint32_t(data[offset + 2]) << 16 | uint32_t(data[offset + 3]) << 24;
    }

    // The RIFF chunks of a WAV file up to its data chunk: id and the offset of its content.
    static std::vector<std::pair<std::string, size_t>>
    riffChunks(const std::vector<unsigned char>& data)
    {
        std::vector<std::pair<std::string, size_t>> chunks;
        for (size_t offset = 12; offset + 8 <= data.size();)
        {
            const std::string id(data.begin() + long(offset), data.begin() + long(offset + 4));
            chunks.emplace_back(id, offset + 8);
            if (id == "data")
                break;
            const uint32_t size = le32(data, offset + 4);
            offset += 8 + size + (size & 1);
        }
        return chunks;
    }

    std::filesystem::path m_dir;
};
