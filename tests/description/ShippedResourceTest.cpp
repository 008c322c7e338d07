/*
 * Checks the resources built into the program against the files they come from and against the
 * product's parameter table. Resources are fetched with readResource by type and number; the
 * description is then deciphered and parsed, while bitmaps are compared as raw bytes. The
 * description's background id leads on to the PNG, whose size is read from its header.
 */
#include "tests/description/ParserFixture.h"

#include "description/CDescriptionError.h"
#include "description/CipherKey.h"
#include "description/ResourceReader.h"
#include "tests/support/ProductParameters.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{

std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened is reported here, but the function goes on and returns an empty
    // vector. The fatal ASSERT macros cannot be used in a function that returns a value.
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
    // PNG stores numbers with the highest byte first, so 00 00 00 BD is 189. A file that is too
    // short makes at() throw.
    auto word = [&](std::size_t at)
    {
        return std::uint32_t(png.at(at)) << 24 | std::uint32_t(png.at(at + 1)) << 16 |
               std::uint32_t(png.at(at + 2)) << 8 | std::uint32_t(png.at(at + 3));
    };
    // The header chunk's data starts at 16, after 8 bytes of signature, 4 of chunk length and 4 of
    // chunk type. Width comes first, height 4 bytes later.
    return {word(16), word(20)};
}

TEST(ShippedResource, TheDescriptionDeciphersToTheDocumentWithItsNulPadding)
{
    std::vector<unsigned char> expected = readFile(UNDULO_RESOURCES_DIR "/undulo.xml");
    ASSERT_FALSE(expected.empty());
    // Rounds up to whole cipher blocks and fills with zeros: 100 bytes would become 115 / 16 * 16
    // = 112.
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
    // The text is passed on with its NUL padding, so the parser has to cope with zeros after the
    // document.
    CMemoryStream stream(text.data(), text.size());
    parser.parse(stream);

    const auto parameters = parametersOf(parser);
    // Has to stop the test on a mismatch, because the loop below uses the table's indexes to reach
    // into this vector.
    ASSERT_EQ(parameters.size(), std::size(kProductParameters));
    for (const ProductParameter& expected : kProductParameters)
    {
        SCOPED_TRACE(expected.name);
        const ParameterDescription& p = parameters[expected.index];
        EXPECT_EQ(p.index, expected.index);
        EXPECT_STREQ(p.name, expected.name);
        EXPECT_STREQ(p.friendlyName, expected.friendlyName);
        EXPECT_STREQ(p.label, expected.label);
        EXPECT_FLOAT_EQ(p.min, expected.min);
        EXPECT_FLOAT_EQ(p.max, expected.max);
        EXPECT_FLOAT_EQ(p.step, expected.step);
        EXPECT_FLOAT_EQ(p.defaultValue, expected.defaultValue);
        EXPECT_FLOAT_EQ(p.value, expected.defaultValue);
        EXPECT_EQ(p.style, expected.style);
    }

    const auto controls = controlsOf(parser);
    // named throws for a missing control, so each absent name is reported by itself and the loop
    // carries on.
    for (const char* name : {"EditDelay", "EditLfoRate", "EditLfoDepth", "EditWet", "Reset"})
        EXPECT_NO_THROW(named(controls, name)) << name;
    // Index and position agree only while no name is used twice, since a control that replaces an
    // earlier one takes its place but not its index.
    for (std::size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i].index, static_cast<std::int32_t>(i)) << controls[i].name;
    EXPECT_EQ(named(controls, "EditDelay").parameter, kParamDelay);
    EXPECT_EQ(named(controls, "Reset").parameter, kParamReset);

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
    // Number 2001 exists as "BINARY" but not as "PNG", so type and number must both match.
    const std::pair<const char*, int> missing[] = {{"BINARY", 2002}, {"PNG", 2001}, {"BINARY", -1}};
    for (const auto& [type, id] : missing)
    {
        try
        {
            readResource(type, id);
            // Reached only if the read succeeds, which would otherwise pass unnoticed.
            ADD_FAILURE() << type << " " << id << " was found";
        }
        catch (const CDescriptionError& error)
        {
            EXPECT_EQ(error.text(), "Resource Not Found");
        }
    }
}

} // namespace
