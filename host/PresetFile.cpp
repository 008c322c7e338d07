/*
 * Moves a plug-in's state to and from VST 2.x preset files: one program or a whole bank, as
 * parameter values or as an opaque chunk. Loading parses the bytes through CReader into
 * ProgramRecords and checks them against the plug-in's ID, counts and flags; only then does
 * beginLoad announce the load and the state reach the plug-in. Records refer to chunk data by
 * offset, so the byte buffer must outlive them. Saving goes through CWriter, which leaves each
 * size field zero until its record is complete. Banks of values are handled by selecting one
 * program after another, then the current one again.
 */
#include "host/PresetFile.h"

#include "host/CHostError.h"
#include "host/CPluginInstance.h"
#include "host/Names.h"
#include "host/Utf8Path.h"

#include "vst/Constants.h"
#include "vst/Opcodes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
// Puts the first letter in the highest byte, so that the big-endian put() and get() keep the
// letters in reading order: "CcnK" is 0x43636E4B. The array of 5 is four letters and the closing
// null.
constexpr int32_t fourCC(const char (&text)[5])
{
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
                                static_cast<uint32_t>(static_cast<unsigned char>(text[3])));
}
constexpr int32_t kChunkMagic = fourCC("CcnK");
constexpr int32_t kProgramValues = fourCC("FxCk");
constexpr int32_t kProgramChunk = fourCC("FPCh");
constexpr int32_t kBankValues = fourCC("FxBk");
constexpr int32_t kBankChunk = fourCC("FBCh");
// Seven 4-byte fields (28 bytes) and the 28-byte name; parameter values or the chunk's size
// follow.
constexpr size_t kProgramHeader = 56;
// Eight 4-byte fields (32 bytes) and 124 reserved bytes, which savePreset writes as zeros.
constexpr size_t kBankHeader = 156;
constexpr size_t kNameSize = 28;
// The largest file taken: far beyond any real bank.
constexpr size_t kMaxFileSize = size_t(256) << 20;

// Handed to the plug-in by pointer in beginLoad, so the order and sizes of the fields are part of
// the VST 2.x interface and must stay: 64 bytes in all.
struct PatchChunkInfo
{
    int32_t version;
    int32_t pluginUniqueID;
    int32_t pluginVersion;
    int32_t numElements;
    char future[48];
};

// Builds a file in memory, with numbers in big-endian order whatever the machine's own: 258
// becomes 00 00 01 02.
class CWriter
{
public:
    void put(int32_t value)
    {
        const uint32_t v = static_cast<uint32_t>(value);
        for (int nShift = 24; nShift >= 0; nShift -= 8)
            m_bytes.push_back(static_cast<unsigned char>(v >> nShift));
    }
    void putFloat(float value)
    {
        // Copies the bit pattern instead of converting the number: 1.0f is stored as 3F 80 00 00.
        int32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        put(bits);
    }
    void putBytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    void putName(const std::string& name)
    {
        // Zeroed first and filled with at most 27 bytes, so the stored name ends in a null even
        // when it had to be cut.
        char field[kNameSize] = {};
        std::memcpy(field, name.data(), std::min(name.size(), kNameSize - 1));
        putBytes(field, kNameSize);
    }
    void zeros(size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }
    // Fills in byteSize at offset 4 once everything is written.
    std::vector<unsigned char> finish(size_t start = 0)
    {
        // The size leaves out the record's first 8 bytes, the magic and the size field itself: a
        // program with 2 values takes 64 bytes and says 56. start is where the record begins,
        // which lets a program inside a bank get its own size. What is returned is the whole
        // buffer, not just that record.
        const uint32_t nSize = static_cast<uint32_t>(m_bytes.size() - start - 8);
        for (int i = 0; i < 4; ++i)
            m_bytes[start + 4 + static_cast<size_t>(i)] =
                static_cast<unsigned char>(nSize >> (24 - 8 * i));
        return m_bytes;
    }
    size_t size() const { return m_bytes.size(); }
    std::vector<unsigned char>& bytes() { return m_bytes; }

private:
    std::vector<unsigned char> m_bytes;
};

// Reads a file's fields; every read past the end is a damaged file.
class CReader
{
public:
    // Keeps a reference to bytes, which must outlive the reader; path serves only the messages.
    CReader(const std::vector<unsigned char>& bytes, const std::string& path)
        : m_bytes(bytes), m_path(path)
    {
    }
    int32_t get(size_t offset) const
    {
        need(offset, 4);
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = (v << 8) | m_bytes[offset + i];
        return static_cast<int32_t>(v);
    }
    float getFloat(size_t offset) const
    {
        const int32_t bits = get(offset);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    std::string getName(size_t offset) const
    {
        need(offset, kNameSize);
        // A name that fills all 28 bytes without a null is taken whole; strnlen keeps the search
        // inside the field.
        const char* p = reinterpret_cast<const char*>(m_bytes.data() + offset);
        return std::string(p, strnlen(p, kNameSize));
    }
    const unsigned char* at(size_t offset, size_t size) const
    {
        need(offset, size);
        return m_bytes.data() + offset;
    }
    [[noreturn]] void damaged(const std::string& why) const
    {
        throw CHostError("preset file '" + m_path + "' is damaged: " + why);
    }

private:
    void need(size_t offset, size_t size) const
    {
        // offset is compared first, so the subtraction cannot wrap; adding offset and size instead
        // could overflow and let a bad read through.
        if (offset > m_bytes.size() || size > m_bytes.size() - offset)
            damaged("it ends before its last field");
    }
    const std::vector<unsigned char>& m_bytes;
    std::string m_path;
};

// Shows a code as its four letters in quotes, with a dot for each byte that is not printable
// ASCII, so that a damaged file cannot garble the message.
std::string fourText(int32_t code)
{
    std::string text;
    for (int nShift = 24; nShift >= 0; nShift -= 8)
    {
        const char c = static_cast<char>((static_cast<uint32_t>(code) >> nShift) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '.';
    }
    return "'" + text + "'";
}

// The shortest text that reads back as value ("nan" and "inf" for those).
std::string floatText(float value)
{
    char text[32];
    // Nine significant digits bring back any float, so the loop ends with an exact text at the
    // latest there. 1.5 fails with one digit ("2") and stops at two. NaN equals nothing, itself
    // included, and so needs its own test.
    for (int nDigits = 1; nDigits <= 9; ++nDigits)
    {
        std::snprintf(text, sizeof(text), "%.*g", nDigits, static_cast<double>(value));
        if (std::isnan(value) || std::strtof(text, nullptr) == value)
            break;
    }
    return text;
}

// One program record checked against the file and the plug-in; offset is its 'CcnK'.
struct ProgramRecord
{
    // Decides which fields count: chunkOffset and chunkSize when true, values when false.
    bool isChunk = false;
    std::string name;
    std::vector<float> values;
    // Counted from the start of the file's bytes, not of this record.
    size_t chunkOffset = 0;
    size_t chunkSize = 0;
    // Just past the record, where the next program of a bank begins.
    size_t end = 0;
};

// Programs and banks both keep the plug-in ID at offset 16, so this serves either header.
void checkOwner(const CReader& reader, size_t offset, const AEffect& effect,
                const std::string& path)
{
    const int32_t nId = reader.get(offset + 16);
    if (nId != effect.uniqueID)
        throw CHostError("preset file '" + path + "' is for the plug-in with ID " + fourText(nId) +
                         ", not for this one (" + fourText(effect.uniqueID) + ")");
}

// Checks the record that starts at offset and must end by limit, without touching the plug-in; a
// refusal therefore leaves its state alone.
ProgramRecord readProgram(const CReader& reader, size_t offset, size_t limit, const AEffect& effect,
                          const std::string& path)
{
    ProgramRecord record;
    if (reader.get(offset) != kChunkMagic)
        reader.damaged("a program does not start with 'CcnK'");
    // Goes through uint32_t so that a size of 2 GB or more does not turn negative and slip past
    // the comparisons below.
    const int64_t nByteSize = static_cast<uint32_t>(reader.get(offset + 4));
    record.end = offset + 8 + static_cast<size_t>(nByteSize);
    if (nByteSize < static_cast<int64_t>(kProgramHeader - 8) || record.end > limit)
        reader.damaged("a program's size does not fit the file");
    const int32_t nMagic = reader.get(offset + 8);
    checkOwner(reader, offset, effect, path);
    const int32_t nParams = reader.get(offset + 24);
    record.name = reader.getName(offset + 28);
    if (nMagic == kProgramValues)
    {
        // Fewer parameters than the plug-in has are accepted; applyProgram then leaves the
        // remaining ones as they are.
        if (nParams < 0 || nParams > effect.numParams)
            throw CHostError("preset file '" + path + "' holds " + counted(nParams, "parameter") +
                             "; the plug-in has " + std::to_string(effect.numParams));
        // With 3 parameters the record takes 56 + 12 = 68 bytes, so byteSize must be 60.
        if (kProgramHeader + static_cast<size_t>(nParams) * 4 != static_cast<size_t>(nByteSize) + 8)
            reader.damaged("its size does not match its " + counted(nParams, "parameter"));
        for (int32_t i = 0; i < nParams; ++i)
        {
            const float fValue =
                reader.getFloat(offset + kProgramHeader + 4 * static_cast<size_t>(i));
            // Normalised values only: NaN fails both comparisons.
            if (!(fValue >= 0.0f && fValue <= 1.0f))
                reader.damaged("parameter " + std::to_string(i) + " holds " + floatText(fValue) +
                               ", outside 0 to 1");
            record.values.push_back(fValue);
        }
    }
    else if (nMagic == kProgramChunk)
    {
        if (!(effect.flags & effFlagsProgramChunks))
            throw CHostError("preset file '" + path +
                             "' holds an opaque chunk; the plug-in keeps no chunks");
        // The chunk's size stands at offset 56 of the record and its data starts at 60; the data
        // must reach exactly to the record's end.
        const int64_t nChunk = static_cast<uint32_t>(reader.get(offset + kProgramHeader));
        record.isChunk = true;
        record.chunkOffset = offset + kProgramHeader + 4;
        record.chunkSize = static_cast<size_t>(nChunk);
        if (record.chunkOffset + record.chunkSize != record.end)
            reader.damaged("its chunk size does not match the file");
    }
    else
        reader.damaged("a program is of the unknown kind " + fourText(nMagic));
    return record;
}

// Only -1 counts as a refusal. A plug-in that does not know the opcode and answers 0 is loaded all
// the same. elements is the number of parameters for a program, of programs for a bank.
bool beginLoad(CPluginInstance& plugin, int32_t opcode, int32_t elements)
{
    PatchChunkInfo info = {};
    info.version = 1;
    info.pluginUniqueID = plugin.getEffect().uniqueID;
    info.pluginVersion = plugin.getEffect().version;
    info.numElements = elements;
    return plugin.dispatch(opcode, 0, 0, &info) != -1;
}

void applyProgram(CPluginInstance& plugin, const ProgramRecord& record,
                  const std::vector<unsigned char>& bytes)
{
    if (record.isChunk)
    {
        // Index 1 means the current program, 0 the whole bank. The name in the record's header is
        // not passed on for a chunk.
        plugin.dispatch(effSetChunk, 1, static_cast<intptr_t>(record.chunkSize),
                        const_cast<unsigned char*>(bytes.data() + record.chunkOffset));
        return;
    }
    // The file's field holds 27 characters, a plug-in's program name only
    // kVstMaxProgNameLen - 1: plug-ins copy it into a field of that size.
    char name[kNameSize] = {};
    std::memcpy(name, record.name.data(),
                std::min(record.name.size(), static_cast<size_t>(kVstMaxProgNameLen - 1)));
    plugin.dispatch(effSetProgramName, 0, 0, name);
    for (size_t i = 0; i < record.values.size(); ++i)
        plugin.setParameter(static_cast<int32_t>(i), record.values[i]);
}

std::vector<unsigned char> readWhole(const std::string& path)
{
    std::ifstream stream(pathOf(path), std::ios::binary);
    if (!stream)
        throw CHostError("cannot read preset file '" + path + "'");
    std::vector<unsigned char> bytes;
    char buffer[65536];
    // The last, short read puts the stream in a failed state but still delivers bytes, so gcount()
    // decides whether they are taken. The size is checked after each block, which bounds the
    // memory used.
    while (stream.read(buffer, sizeof(buffer)) || stream.gcount() > 0)
    {
        bytes.insert(bytes.end(), buffer, buffer + stream.gcount());
        if (bytes.size() > kMaxFileSize)
            throw CHostError("preset file '" + path + "' is far too large");
    }
    if (stream.bad())
        throw CHostError("cannot read preset file '" + path + "'");
    return bytes;
}

std::vector<unsigned char> getChunk(CPluginInstance& plugin, bool program)
{
    // The plug-in points pData at memory of its own, so the bytes are copied at once and nothing
    // is freed here.
    void* pData = nullptr;
    const intptr_t nSize = plugin.dispatch(effGetChunk, program ? 1 : 0, 0, &pData);
    if (nSize <= 0 || !pData)
        throw CHostError("the plug-in gave no chunk to save");
    const auto* p = static_cast<const unsigned char*>(pData);
    return std::vector<unsigned char>(p, p + nSize);
}

// The fields both kinds of file start with; byteSize is filled in by finish().
void writeHeader(CWriter& writer, int32_t magic, int32_t version, const AEffect& effect)
{
    // Six fields, 24 bytes; the zero second is the place finish() fills in.
    writer.put(kChunkMagic);
    writer.put(0);
    writer.put(magic);
    writer.put(version);
    writer.put(effect.uniqueID);
    writer.put(effect.version);
}

void writeChunk(CWriter& writer, CPluginInstance& plugin, bool program)
{
    const std::vector<unsigned char> chunk = getChunk(plugin, program);
    writer.put(static_cast<int32_t>(chunk.size()));
    writer.putBytes(chunk.data(), chunk.size());
}

void writeProgram(CWriter& writer, CPluginInstance& plugin, bool asChunk)
{
    const AEffect& effect = plugin.getEffect();
    // Remembered because a bank already has bytes in the writer, and finish() must patch this
    // program's size, not the bank's.
    const size_t nStart = writer.size();
    writeHeader(writer, asChunk ? kProgramChunk : kProgramValues, 1, effect);
    writer.put(effect.numParams);
    writer.putName(plugin.getProgramName());
    if (asChunk)
        writeChunk(writer, plugin, true);
    else
        for (int32_t i = 0; i < effect.numParams; ++i)
            writer.putFloat(plugin.getParameter(i));
    writer.finish(nStart);
}
} // namespace

void loadPreset(CPluginInstance& plugin, const std::string& path)
{
    loadPresetBytes(plugin, readWhole(path), path);
}

// Works in two stages, first checking and then changing the plug-in, so that a damaged or foreign
// file is refused before beginLoad. path is used only in messages.
void loadPresetBytes(CPluginInstance& plugin, const std::vector<unsigned char>& bytes,
                     const std::string& path)
{
    const CReader reader(bytes, path);
    const AEffect& effect = plugin.getEffect();
    // Twelve bytes cover the magic, the size and the kind; having them also keeps the subtraction
    // of 8 below from wrapping.
    if (bytes.size() < 12 || reader.get(0) != kChunkMagic)
        throw CHostError("'" + path + "' is not a VST 2.x preset file (no 'CcnK' at its start)");
    if (static_cast<uint32_t>(reader.get(4)) != bytes.size() - 8)
        reader.damaged("its size field says " +
                       std::to_string(static_cast<uint32_t>(reader.get(4))) +
                       " bytes, the file holds " + std::to_string(bytes.size() - 8));
    const int32_t nMagic = reader.get(8);
    if (nMagic == kProgramValues || nMagic == kProgramChunk)
    {
        const ProgramRecord record = readProgram(reader, 0, bytes.size(), effect, path);
        if (!beginLoad(plugin, effBeginLoadProgram, effect.numParams))
            throw CHostError("the plug-in refused preset file '" + path + "'");
        applyProgram(plugin, record, bytes);
        return;
    }
    if (nMagic != kBankValues && nMagic != kBankChunk)
        reader.damaged("it is of the unknown kind " + fourText(nMagic));
    checkOwner(reader, 0, effect, path);
    const int32_t nVersion = reader.get(12);
    const int32_t nPrograms = reader.get(24);
    // The current program is read only from version 2 on; for older banks program 0 is selected.
    const int32_t nCurrent = nVersion >= 2 ? reader.get(28) : 0;
    if (nPrograms < 0 || nPrograms > effect.numPrograms)
        throw CHostError("preset file '" + path + "' holds " + counted(nPrograms, "program") +
                         "; the plug-in has " + std::to_string(effect.numPrograms));
    // A bank without programs may hold any current number from 0 up, as nothing is selected at the
    // end then.
    if (nCurrent < 0 || (nCurrent >= nPrograms && nPrograms > 0))
        reader.damaged("its current program " + std::to_string(nCurrent) + " is not among its " +
                       std::to_string(nPrograms));
    // All programs are parsed before the first is applied: damage in the third must not leave the
    // plug-in with two new programs and the rest old.
    std::vector<ProgramRecord> programs;
    size_t nChunkSize = 0;
    if (nMagic == kBankValues)
    {
        size_t nOffset = kBankHeader;
        for (int32_t k = 0; k < nPrograms; ++k)
        {
            programs.push_back(readProgram(reader, nOffset, bytes.size(), effect, path));
            nOffset = programs.back().end;
        }
        // Each record ends where the next begins, so the last must end exactly at the end of the
        // file; leftover bytes count as damage.
        if (nOffset != bytes.size())
            reader.damaged("its programs do not fill the file");
    }
    else
    {
        if (!(effect.flags & effFlagsProgramChunks))
            throw CHostError("preset file '" + path +
                             "' holds an opaque chunk; the plug-in keeps no chunks");
        nChunkSize = static_cast<uint32_t>(reader.get(kBankHeader));
        if (kBankHeader + 4 + nChunkSize != bytes.size())
            reader.damaged("its chunk size does not match the file");
    }
    if (!beginLoad(plugin, effBeginLoadBank, nPrograms))
        throw CHostError("the plug-in refused preset file '" + path + "'");
    if (nMagic == kBankChunk)
    {
        plugin.dispatch(effSetChunk, 0, static_cast<intptr_t>(nChunkSize),
                        const_cast<unsigned char*>(bytes.data() + kBankHeader + 4));
    }
    else
    {
        for (int32_t k = 0; k < nPrograms; ++k)
        {
            // applyProgram works on the current program, so each one has to be selected before its
            // record is applied.
            plugin.setProgram(k);
            applyProgram(plugin, programs[static_cast<size_t>(k)], bytes);
        }
    }
    // The loop above leaves the last program selected, and a chunk may select one of its own; this
    // brings back the one the file names.
    if (nPrograms > 0)
        plugin.setProgram(nCurrent);
}

std::vector<unsigned char> savePreset(CPluginInstance& plugin, bool bank)
{
    const AEffect& effect = plugin.getEffect();
    const bool bChunks = (effect.flags & effFlagsProgramChunks) != 0;
    CWriter writer;
    if (!bank)
    {
        writeProgram(writer, plugin, bChunks);
        return writer.bytes();
    }
    // Read before the loop below moves through the programs; it is both written to the file and
    // selected again afterwards.
    const int32_t nCurrent = plugin.getProgram();
    writeHeader(writer, bChunks ? kBankChunk : kBankValues, 2, effect);
    writer.put(effect.numPrograms);
    writer.put(nCurrent);
    // Eight fields (32 bytes) are written by now; 124 zeros fill the header up to 156.
    writer.zeros(kBankHeader - 32);
    if (bChunks)
        writeChunk(writer, plugin, false);
    else
    {
        for (int32_t k = 0; k < effect.numPrograms; ++k)
        {
            plugin.setProgram(k);
            // Reads the parameters and name of the program just selected. This branch is for
            // plug-ins without chunks, hence false.
            writeProgram(writer, plugin, false);
        }
        if (effect.numPrograms > 0)
            plugin.setProgram(nCurrent);
    }
    return writer.finish();
}
