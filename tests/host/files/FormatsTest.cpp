// The types undulo-host writes: each as its name says, the same bytes on every run, refusals
// before any work, and the headers and channel layouts that readers expect.
#include "tests/host/files/FileFixture.h"

#include <algorithm>

namespace
{
// Runs the host program, and once the render program, as separate processes on small generated
// sound files, then judges them by exit code, printed output and the files left on disk. Input
// comes from the fixture's writeSound; results are read back through libsndfile for format, length
// and channel map, or as raw bytes for header fields libsndfile does not report. Repeated runs are
// compared byte for byte, so a time stamp in a header would count as a failure. The tests share
// only the fixture's folder, which is made anew for each.
class HostFormats : public FileFixture
{
};

struct TypeCase
{
    // The extension selects the type unless the options name one with --type.
    const char* name;    // OUT
    const char* options; // beside the file names
    // Compared in full with what libsndfile reports, apart from the byte order bits.
    int format;          // major | subtype (subtype 0: any)
    // Decides only whether the frame count must match the input; sample values are not compared in
    // this test.
    bool lossless;
};
} // namespace

TEST_F(HostFormats, EveryTypeIsTheOneAskedForAndComesOutTheSameOnEveryRun)
{
    // 48 kHz, which Opus takes; a float input keeps its floats where the type holds them.
    writeSound(at("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 9000);
    // FLAC holds no floats, so the float input is expected as 24-bit PCM there. The out.dat case
    // shows --type deciding where the extension says nothing, and --bits 16 overrides the input's
    // float format.
    const TypeCase cases[] = {
        {"out.wav", "", SF_FORMAT_WAV | SF_FORMAT_FLOAT, true},
        {"out.aiff", "", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, true},
        {"out.au", "", SF_FORMAT_AU | SF_FORMAT_FLOAT, true},
        {"out.caf", "", SF_FORMAT_CAF | SF_FORMAT_FLOAT, true},
        {"out.w64", "", SF_FORMAT_W64 | SF_FORMAT_FLOAT, true},
        {"out.flac", "", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, true},
        {"out.wav", "--bits 16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true},
        {"out.dat", "--type flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, true},
        {"out.ogg", "", SF_FORMAT_OGG | SF_FORMAT_VORBIS, false},
        {"out.opus", "", SF_FORMAT_OGG | SF_FORMAT_OPUS, false},
        {"out.mp3", "", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, false},
    };
    for (const TypeCase& type : cases)
    {
        SCOPED_TRACE(std::string(type.name) + " " + type.options);
        std::vector<unsigned char> first;
        for (int run = 0; run < 2; ++run)
        {
            const ProgramResult result = host("process --passthrough " + at("in.wav") + " " +
                                              at(type.name) + " " + type.options);
            ASSERT_EQ(result.exitCode, 0) << result.output;
            const SF_INFO info = inspect(at(type.name));
            // libsndfile may report a byte order along with the type, so those bits are masked off
            // and only the major type and subtype are compared.
            EXPECT_EQ(info.format & ~SF_FORMAT_ENDMASK, type.format);
            EXPECT_EQ(info.channels, 2);
            if (type.lossless)
            {
                // Lossy coders work in blocks and may pad the end, so only the other types must
                // give back exactly 9000 frames.
                EXPECT_EQ(info.frames, 9000);
            }
            // The first run's bytes are the reference for the second; the header check below looks
            // at them in both rounds.
            if (run == 0)
                first = bytes(at(type.name));
            else
                EXPECT_TRUE(bytes(at(type.name)) == first) << "the second run wrote other bytes";
            // Two runs in one second would share a time stamp: no peak chunk holds one.
            const std::string head(first.begin(),
                                   first.begin() + long(std::min<size_t>(first.size(), 512)));
            // WAV and AIFF spell the chunk id in capitals, CAF in small letters, hence two
            // searches. Only the first 512 bytes, or the whole of a shorter file, are searched.
            EXPECT_EQ(head.find("PEAK"), std::string::npos);
            EXPECT_EQ(head.find("peak"), std::string::npos);
            // Without this the second run would find the first one's file, and a run that wrote
            // nothing could pass on the old bytes.
            std::filesystem::remove(at(type.name));
        }
    }
    // Raw: the samples alone, in the input's format.
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(host("process --passthrough " + at("in.wav") + " " +
                       at("raw" + std::to_string(run)) + " --type raw")
                      .exitCode,
                  0);
    // 9000 frames of 2 channels at 4 bytes a float are 72000 bytes, so a header of any size would
    // show here.
    EXPECT_EQ(bytes(at("raw0")).size(), 9000u * 2 * 4);
    EXPECT_TRUE(bytes(at("raw0")) == bytes(at("raw1")));
}

TEST_F(HostFormats, HelpListsTheCodecTypesTheBuildWrites)
{
    const ProgramResult result = host("process --help");
    ASSERT_EQ(result.exitCode, 0);
    const size_t start = result.output.find("This build writes:");
    ASSERT_NE(start, std::string::npos) << result.output;
    // The list runs from the heading to the next single quote. Should there be none, the length is
    // still larger than the remaining text and substr takes everything to the end.
    const std::string list = result.output.substr(start, result.output.find('\'', start) - start);
    // The leading space keeps a type from matching inside another word, and the comma after au
    // from matching a longer word that starts with it.
    for (const char* type : {" wav", " flac", " ogg", " opus", " mp3", " aiff", " au,"})
        EXPECT_NE(list.find(type), std::string::npos) << type << " in\n" << list;
}

TEST_F(HostFormats, ATypeThatCannotBeWrittenIsRefusedBeforeThePluginLoads)
{
    writeSound(at("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 100);
    // The plug-in does not exist: only a check before loading it answers with the type.
    const ProgramResult result = host("process " + at("missing-plugin") + " " + at("in.wav") + " " +
                                      at("out.wav") + " --type xyz");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find("writes no xyz files"), std::string::npos) << result.output;
    EXPECT_FALSE(std::filesystem::exists(at("out.wav")));
    // Opus codes a few rates only: another one is refused, not left to fail in the codec.
    const ProgramResult opus = host("process --passthrough " + at("in.wav") + " " + at("out.opus"));
    EXPECT_EQ(opus.exitCode, 2);
    EXPECT_NE(opus.output.find("not 44100 Hz"), std::string::npos) << opus.output;
    EXPECT_FALSE(std::filesystem::exists(at("out.opus")));
}

TEST_F(HostFormats, ChannelMapAndExtensibleHeaderStay)
{
    struct LayoutCase
    {
        // Used for writing the input and again as the format expected of the output.
        int format;
        // Empty means that no map is written and the file gets two channels.
        std::vector<int> map;
        // 0xfffe marks the extensible header, 1 plain PCM.
        uint16_t tag; // of the output's fmt chunk
        // One bit per speaker: the six of the first case fill the low six bits, 0x3f, and left
        // with right gives 0x3. Not checked for the plain header, which has no such field.
        uint32_t mask;
    };
    const LayoutCase cases[] = {
        {SF_FORMAT_WAVEX | SF_FORMAT_PCM_16,
         {SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_CENTER, SF_CHANNEL_MAP_LFE,
          SF_CHANNEL_MAP_REAR_LEFT, SF_CHANNEL_MAP_REAR_RIGHT},
         0xfffe,
         0x3f},
        {SF_FORMAT_WAVEX | SF_FORMAT_PCM_24,
         {SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT},
         0xfffe,
         0x3},
        {SF_FORMAT_WAVEX | SF_FORMAT_FLOAT,
         {SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT},
         0xfffe,
         0x3},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_24, {}, 1, 0},
    };
    for (const LayoutCase& layout : cases)
    {
        const int channels = layout.map.empty() ? 2 : static_cast<int>(layout.map.size());
        SCOPED_TRACE(std::to_string(channels) + " channels, tag " + std::to_string(layout.tag));
        writeSound(at("in.wav"), layout.format, channels, 44100, 1000, layout.map);
        const ProgramResult result =
            host("process --passthrough " + at("in.wav") + " " + at("out.wav"));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        std::vector<int> map;
        const SF_INFO info = inspect(at("out.wav"), &map);
        EXPECT_EQ(info.format, layout.format);
        // inspect clears the map when the file has none, so the plain case compares empty with
        // empty.
        EXPECT_EQ(map, layout.map);
        const std::vector<unsigned char> data = bytes(at("out.wav"));
        ASSERT_EQ(host("process --passthrough " + at("in.wav") + " " + at("out.wav")).exitCode, 0);
        EXPECT_TRUE(bytes(at("out.wav")) == data) << "the second run wrote other bytes";
        const auto chunks = riffChunks(data);
        ASSERT_FALSE(chunks.empty());
        for (const auto& chunk : chunks)
            EXPECT_NE(chunk.first, "PEAK"); // it holds the time of writing
        ASSERT_EQ(chunks[0].first, "fmt ");
        const size_t fmt = chunks[0].second;
        EXPECT_EQ(data[fmt] | data[fmt + 1] << 8, layout.tag);
        if (layout.tag == 0xfffe)
        {
            // The mask follows 16 bytes of basic fields, 2 of extension size and 2 of valid bits,
            // which puts it at offset 20 of the content.
            EXPECT_EQ(le32(data, fmt + 20), layout.mask);
        }
        // The other types that hold a channel map keep it too (RF64 has one of its own for
        // stereo).
        for (const char* other : {"out.caf", "out.aiff", "out.rf64"})
        {
            if (layout.map.empty())
                continue;
            ASSERT_EQ(host("process --passthrough " + at("in.wav") + " " + at(other)).exitCode, 0);
            std::vector<int> otherMap;
            inspect(at(other), &otherMap);
            // If the file could not be opened, otherMap stays empty and differs from the layout's
            // map, so that fails here too.
            EXPECT_EQ(otherMap, layout.map) << other;
        }
    }
}

TEST_F(HostFormats, FloatWavHasTheExtendedFmtChunkAndAFactChunk)
{
    writeSound(at("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 44100, 700);
    for (const char* options : {"--float", "--float --bits 64"})
    {
        SCOPED_TRACE(options);
        ASSERT_EQ(
            host("process --passthrough " + at("in.wav") + " " + at("out.wav") + " " + options)
                .exitCode,
            0);
        const std::vector<unsigned char> data = bytes(at("out.wav"));
        const auto chunks = riffChunks(data);
        ASSERT_GE(chunks.size(), 3u);
        EXPECT_EQ(chunks[0].first, "fmt ");
        // A chunk's size is stored in the 4 bytes just before its content. 18 is the basic 16 plus
        // the 2-byte cbSize, which is checked to be 0 below; tag 3 means float.
        EXPECT_EQ(le32(data, chunks[0].second - 4), 18u); // with cbSize
        EXPECT_EQ(data[chunks[0].second] | data[chunks[0].second + 1] << 8, 3);
        EXPECT_EQ(data[chunks[0].second + 16] | data[chunks[0].second + 17] << 8, 0);
        const auto has = [&](const char* id)
        {
            return std::any_of(chunks.begin(), chunks.end(),
                               [&](const auto& chunk) { return chunk.first == id; });
        };
        EXPECT_TRUE(has("fact"));
        EXPECT_FALSE(has("PEAK")); // it holds the time of writing
        // riffChunks stops at the data chunk, so this also shows that the walk over the chunk
        // sizes reached it.
        EXPECT_EQ(chunks.back().first, "data");
        // The RIFF size still covers the file, and libsndfile reads every frame.
        EXPECT_EQ(le32(data, 4) + 8, data.size());
        EXPECT_EQ(inspect(at("out.wav")).frames, 700);
    }
}

TEST_F(HostFormats, RenderSignalIsWrittenAsItsNameSays)
{
    // Only the major type is given, since the test leaves the sample format to the program.
    const std::pair<const char*, int> cases[] = {{"signal.wav", SF_FORMAT_WAV},
                                                 {"signal.flac", SF_FORMAT_FLAC},
                                                 {"signal.ogg", SF_FORMAT_OGG},
                                                 {"signal.aiff", SF_FORMAT_AIFF}};
    for (const auto& [name, major] : cases)
    {
        SCOPED_TRACE(name);
        const ProgramResult result = runCommandLine(std::string(UNDULO_RENDER_PATH) + " --signal " +
                                                    at(name) + " --seconds 0.1");
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(inspect(at(name)).format & SF_FORMAT_TYPEMASK, major);
    }
    // No PEAK chunk, which would hold the time of writing: every run gives the same bytes.
    for (const auto& chunk : riffChunks(bytes(at("signal.wav"))))
        EXPECT_NE(chunk.first, "PEAK");
    // An unknown extension gives exit code 1 here, where undulo-host answers an unknown type with
    // 2.
    EXPECT_EQ(
        runCommandLine(std::string(UNDULO_RENDER_PATH) + " --signal " + at("signal.xyz")).exitCode,
        1);
    EXPECT_FALSE(std::filesystem::exists(at("signal.xyz")));
}
