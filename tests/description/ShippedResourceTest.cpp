#include "tests/description/ParserFixture.h"

#include "description/CDescriptionError.h"
#include "description/CipherKey.h"
#include "description/ResourceReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{

std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Deciphers a resource as the editor does: into one stream, through decipher, out of another.
std::vector<unsigned char> decipherResource(const std::vector<unsigned char>& resource)
{
    CMemoryStream input;
    input.write(resource.data(), resource.size());
    CMemoryStream output;
    CipherKey key;
    initCipherKey(key, kDescriptionKey.bytes);
    decipherStream(key, input, output);
    return output.bytes();
}

// Width and height from a PNG's header chunk.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::vector<unsigned char>& png)
{
    auto word = [&](std::size_t at)
    {
        return std::uint32_t(png.at(at)) << 24 | std::uint32_t(png.at(at + 1)) << 16 |
               std::uint32_t(png.at(at + 2)) << 8 | std::uint32_t(png.at(at + 3));
    };
    return {word(16), word(20)};
}

TEST(ShippedResource, TheDescriptionDeciphersToTheDocumentWithItsNulPadding)
{
    std::vector<unsigned char> expected = readFile(UNDULO_RESOURCES_DIR "/undulo.xml");
    ASSERT_FALSE(expected.empty());
    expected.resize((expected.size() + 15) / 16 * 16, 0);
    const auto resource = readResource(kDescriptionResourceType, 2001);
    EXPECT_EQ(resource.size(), expected.size());
    EXPECT_NE(resource, expected); // it is stored enciphered
    EXPECT_EQ(decipherResource(resource), expected);
    // The same resource read twice gives the same text.
    EXPECT_EQ(decipherResource(readResource("BINARY", 2001)), expected);
}

TEST(ShippedResource, TheDescriptionDeclaresTheProductsParametersAndWindow)
{
    const auto text = decipherResource(readResource("BINARY", 2001));
    XmlParser parser;
    CMemoryStream stream(text.data(), text.size());
    parser.parse(stream);

    struct Expected
    {
        const char* name;
        const char* friendlyName;
        const char* label;
        float min, max, step, defaultValue;
        std::int32_t style;
    };
    const Expected table[] = {
        {"lfoShape", "Shape", "", 0, 2, 1, 0, 0},
        {"lfoRate", "Rate", "Hz", 0, 10, 0, 0.2f, 0},
        {"lfoDepth", "Depth", "%", 0, 100, 0, 50, 0},
        {"wet", "Wet", "%", 0, 100, 0, 40, 0},
        {"blend", "Blend", "", 0, 100, 0, 50, 0},
        {"delay", "Delay", "ms", 0, 24.9f, 0.1f, 11.9f, 0},
        {"reset", "Reset", "", 0, 1, 1, 0, 2},
    };
    const auto parameters = parametersOf(parser);
    ASSERT_EQ(parameters.size(), std::size(table));
    for (std::size_t i = 0; i < parameters.size(); ++i)
    {
        SCOPED_TRACE(table[i].name);
        const ParameterDescription& p = parameters[i];
        EXPECT_EQ(p.index, static_cast<std::int32_t>(i));
        EXPECT_STREQ(p.name, table[i].name);
        EXPECT_STREQ(p.friendlyName, table[i].friendlyName);
        EXPECT_STREQ(p.label, table[i].label);
        EXPECT_FLOAT_EQ(p.min, table[i].min);
        EXPECT_FLOAT_EQ(p.max, table[i].max);
        EXPECT_FLOAT_EQ(p.step, table[i].step);
        EXPECT_FLOAT_EQ(p.defaultValue, table[i].defaultValue);
        EXPECT_FLOAT_EQ(p.value, table[i].defaultValue);
        EXPECT_EQ(p.style, table[i].style);
    }

    const auto controls = controlsOf(parser);
    for (const char* name : {"EditDelay", "EditLfoRate", "EditLfoDepth", "EditWet", "Reset"})
        EXPECT_NO_THROW(named(controls, name)) << name;
    for (std::size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i].index, static_cast<std::int32_t>(i)) << controls[i].name;
    EXPECT_EQ(named(controls, "EditDelay").parameter, 5);
    EXPECT_EQ(named(controls, "Reset").parameter, 6);

    EXPECT_EQ(parser.getBackgroundId(), 1001);
    const auto size = pngSize(readResource("PNG", parser.getBackgroundId()));
    EXPECT_EQ(size.first, 189u);
    EXPECT_EQ(size.second, 250u);
}

TEST(ShippedResource, TheBitmapsAreTheFilesAsTheyAre)
{
    const std::pair<int, const char*> bitmaps[] = {
        {1001, "background.png"}, {1002, "knob.png"}, {1003, "handle.png"}};
    for (const auto& [id, file] : bitmaps)
        EXPECT_EQ(readResource("PNG", id),
                  readFile(std::string(UNDULO_RESOURCES_DIR "/bitmaps/") + file))
            << file;
}

TEST(ShippedResource, AnUnknownResourceRaisesResourceNotFound)
{
    const std::pair<const char*, int> missing[] = {{"BINARY", 2002}, {"PNG", 2001}, {"BINARY", -1}};
    for (const auto& [type, id] : missing)
    {
        try
        {
            readResource(type, id);
            ADD_FAILURE() << type << " " << id << " was found";
        }
        catch (const CDescriptionError& error)
        {
            EXPECT_EQ(error.text(), "Resource Not Found");
        }
    }
}

} // namespace
