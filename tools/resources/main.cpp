// Build step: turns the description document and the bitmaps into the library's resource table.
//
//   undulo-resources --output FILE --key HEX32
//                    [--encipher TYPE ID FILE]... [--raw TYPE ID FILE]...
//   undulo-resources --bytes-output FILE --key HEX32 --encipher TYPE ID FILE
//
// --encipher pads the file with NUL bytes to whole 16-byte blocks and enciphers it with CAST-256
// (ECB) under the key; --raw embeds the file as it is. --bytes-output writes the bytes of the one
// resource as they are, for a Windows resource script to include.

#include "description/CMemoryStream.h"
#include "description/CipherKey.h"
#include "tools/resources/CResourceSourceWriter.h"

#include "UnduloVersion.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// The command line is gathered into a list of items, and no file is read until the options fit
// together; ids and the key are parsed later, as each item is handled. Items go through in
// command-line order: read, enciphered if asked, then handed to the writer. The output is built in
// memory and reaches the disk in one step at the end. Helpers report failure by throwing, and main
// turns the exception into a message and a failing exit status.
std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // The stream buffer iterator takes each byte as it is, white space included; the empty braces
    // make the end iterator. An empty file gives an empty vector.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

CipherKey parseKey(const std::string& text)
{
    auto digit = [&](char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        throw std::runtime_error("the key must be 32 hex digits");
    };
    // The length is checked before the loop, which then can index text up to 2 * kSize - 1 without
    // a further test.
    if (text.size() != 2 * CipherKey::kSize)
        throw std::runtime_error("the key must be 32 hex digits");
    CipherKey key{};
    // Two digits make a byte, the high one first: "3A" gives 3 * 16 + 10 = 58.
    for (std::size_t i = 0; i < CipherKey::kSize; ++i)
        key.bytes[i] = static_cast<unsigned char>(digit(text[2 * i]) * 16 + digit(text[2 * i + 1]));
    return key;
}

int parseId(const std::string& text)
{
    std::size_t used = 0;
    const int id = std::stoi(text, &used);
    // std::stoi stops at the first character that is no digit, so "12x" yields 12 with 2 of 3
    // characters used and is refused here. Text without a number makes it throw by itself, which
    // main reports too.
    if (used != text.size() || id < 0 || id > 0xFFFF)
        throw std::runtime_error("bad resource id " + text);
    return id;
}

std::vector<unsigned char> encipher(const CipherKey& key, const std::vector<unsigned char>& plain)
{
    CMemoryStream input(plain.data(), plain.size());
    CMemoryStream output;
    encipherStream(key, input, output);
    return output.bytes();
}

int run(int argc, char** argv)
{
    std::string outputPath;
    std::string bytesOutputPath;
    std::string keyText;
    struct Item
    {
        bool encipher;
        std::string type;
        // Still text here; parseId checks it when the item is handled.
        std::string id;
        std::string path;
    };
    std::vector<Item> items;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        // An option that comes last without its value fails the i + 1 test and ends in the error
        // branch. A repeated option replaces the earlier value.
        if (option == "--output" && i + 1 < argc)
            outputPath = argv[++i];
        else if (option == "--bytes-output" && i + 1 < argc)
            bytesOutputPath = argv[++i];
        else if (option == "--key" && i + 1 < argc)
            keyText = argv[++i];
        else if ((option == "--encipher" || option == "--raw") && i + 3 < argc)
        {
            items.push_back({option == "--encipher", argv[i + 1], argv[i + 2], argv[i + 3]});
            // Steps over the three values; the loop's own increment then reaches the next option.
            // With --raw at 3, the values are 4 to 6 and the next option is at 7.
            i += 3;
        }
        else
            throw std::runtime_error("unexpected argument " + option);
    }
    // Equal emptiness means that both paths were given or neither was; both cases are refused.
    if (outputPath.empty() == bytesOutputPath.empty())
        throw std::runtime_error("exactly one of --output and --bytes-output is required");
    if (!bytesOutputPath.empty() && items.size() != 1)
        throw std::runtime_error("--bytes-output takes exactly one resource");

    CResourceSourceWriter writer;
    std::vector<unsigned char> lastBytes;
    for (const Item& item : items)
    {
        std::vector<unsigned char> bytes = readFile(item.path);
        if (item.encipher)
        {
            // Asked only for an enciphered item, so a run with nothing but --raw items needs no
            // key.
            if (keyText.empty())
                throw std::runtime_error("--encipher needs --key");
            bytes = encipher(parseKey(keyText), bytes);
        }
        // The copy must come before the move below, which gives the contents of bytes away. Only
        // --bytes-output uses it after the loop.
        lastBytes = bytes;
        writer.add(item.type, parseId(item.id), std::move(bytes));
    }

    // Write to a string first, so that a failure leaves no half-written file behind.
    std::ostringstream source;
    if (bytesOutputPath.empty())
        writer.write(source);
    else
        source.write(reinterpret_cast<const char*>(lastBytes.data()),
                     static_cast<std::streamsize>(lastBytes.size()));
    if (!bytesOutputPath.empty())
        outputPath = bytesOutputPath;
    // Binary mode keeps Windows from turning a byte 0x0A into two, which would damage the output
    // of --bytes-output.
    std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
    out << source.str();
    // Closing flushes the buffered data, so the test below also catches a write that fails only
    // then, as on a full disk.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + outputPath);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (printsUnduloVersion(argc, argv, "undulo-resources"))
        return 0;
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))
    {
        std::cout << "undulo-resources " UNDULO_VERSION "\n"
                     "usage: undulo-resources --output FILE.cpp [--key HEX32]\n"
                     "                        [--encipher|--raw TYPE ID FILE]...\n"
                     "Build step: enciphers the description and embeds it and the bitmaps as a\n"
                     "table of (type, id, bytes) in a generated source file.\n";
        return 0;
    }
    try
    {
        return run(argc, argv);
    }
    catch (const std::exception& error)
    {
        std::cerr << "undulo-resources: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
