// The framework's programs and chunks: the bank in the saved-state layout, big-endian records
// of the stored parameters, each followed by its name.
#include "plugin/CPluginBasis.h"

#include "plugin/BankText.h"
#include "plugin/COpcodesBasis.h"
#include "plugin/IPluginEditor.h"

#include <cstdio>
#include <cstring>
#include <vector>

// Null also stands for a bank that initPrograms has not filled yet, so callers test this one
// result for both cases.
unsigned char* CPluginBasis::getRecord(int32_t program)
{
    if (m_bank.empty() || program < 0 || program >= m_nPrograms)
        return nullptr;
    return m_bank.data() + static_cast<size_t>(program) * static_cast<size_t>(m_nProgramSize);
}

// Only program is checked; slot must lie between 0 and m_nNameSlot, the last entry of
// m_entryOffsets.
unsigned char* CPluginBasis::getEntry(int32_t program, int32_t slot)
{
    unsigned char* record = getRecord(program);
    return record ? record + m_entryOffsets[static_cast<size_t>(slot)] : nullptr;
}

void CPluginBasis::initPrograms()
{
    if (!m_pStore || m_nPrograms <= 0)
        return;
    // Every record has the same layout: the stored parameters in index order, then the name.
    m_entryOffsets.assign(static_cast<size_t>(m_nProgramParams) + 1, 0);
    int32_t offset = 0;
    for (int32_t i = 0; i < m_nProgramParams; ++i)
    {
        m_entryOffsets[static_cast<size_t>(i)] = offset;
        offset += m_pStore->getSize(i);
    }
    // The name's slot number equals m_nProgramParams, hence the one extra offset. Two 4-byte
    // parameters give offsets 0, 4 and 8 and a record of 72 bytes.
    m_entryOffsets[static_cast<size_t>(m_nNameSlot)] = offset;
    m_nProgramSize = offset + m_nNameSize;
    m_bank.assign(static_cast<size_t>(m_nProgramSize) * static_cast<size_t>(m_nPrograms), 0);

    for (int32_t j = 0; j < m_nPrograms; ++j)
    {
        // Every program starts as a copy of the store's present values; only the names differ,
        // "Init 1" for program 0.
        storeProgram(j);
        std::snprintf(reinterpret_cast<char*>(getEntry(j, m_nNameSlot)),
                      static_cast<size_t>(m_nNameSize), "Init %d", j + 1);
    }
    // Needs the bank at its full size, because setChunk refuses an empty one and limits its copy
    // to the record sizes set above.
    loadFactoryPrograms();
    if (m_pEditor)
        setProgram(0);
}

// Writes the store's values into the program's record, big-endian on every machine. Plain
// parameters go through getParameter, the counterpart of the setParameter call in loadProgram.
void CPluginBasis::storeProgram(int32_t program)
{
    if (!m_pStore || !getRecord(program))
        return;
    for (int32_t i = 0; i < m_nProgramParams; ++i)
    {
        unsigned char* part = getEntry(program, i);
        if (m_pStore->isData(i))
        {
            const int32_t size = m_pStore->getSize(i);
            m_pStore->getData(i, part, size, 0);
            if (isLittleEndian())
                swapBytesArray(part, size);
        }
        else
        {
            const float value = getParameter(i);
            uint32_t bits;
            // The bits are swapped as an integer: a float with reversed bytes may be a NaN pattern
            // that does not survive being copied as a float.
            std::memcpy(&bits, &value, sizeof(bits));
            if (isLittleEndian())
                swapBytes(bits);
            std::memcpy(part, &bits, sizeof(bits));
        }
    }
}

void CPluginBasis::loadProgram(int32_t program)
{
    if (!m_pStore || !getRecord(program))
        return;
    // Holds back delivery to the algorithm until the whole program is in the store. Each path from
    // here must reach endLoading, or the count stays above 0.
    m_pStore->beginLoading();
    for (int32_t i = 0; i < m_nProgramParams; ++i)
    {
        unsigned char* part = getEntry(program, i);
        if (m_pStore->isData(i))
        {
            // Converted in place for the store and back, so the record stays a chunk.
            const int32_t size = m_pStore->getSize(i);
            if (isLittleEndian())
                swapBytesArray(part, size);
            m_pStore->setData(i, part, size, 0);
            // The editor reads the block in machine order, so this must come before the swap back.
            if (IPluginEditor* editor = getPluginEditor())
                editor->setParameterData(i, part, size);
            if (isLittleEndian())
                swapBytesArray(part, size);
        }
        else
        {
            uint32_t bits;
            std::memcpy(&bits, part, sizeof(bits));
            if (isLittleEndian())
                swapBytes(bits);
            float value;
            std::memcpy(&value, &bits, sizeof(value));
            setParameter(i, value);
        }
    }
    m_pStore->endLoading();
}

void CPluginBasis::loadFactoryPrograms()
{
    const char* text = getFactoryBankText();
    if (!text)
        return;
    const size_t bankSize = static_cast<size_t>(m_nPrograms) * static_cast<size_t>(m_nProgramSize);
    std::vector<unsigned char> bytes(bankSize);
    // Decoded into a separate buffer, so a text of the wrong length leaves the "Init" programs in
    // place.
    if (!decodeBankText(text, bytes.data(), bankSize))
        return;
    setChunk(bytes.data(), static_cast<int32_t>(bankSize), false);
}

void CPluginBasis::setProgram(int32_t program)
{
    if (program < 0 || program >= m_nPrograms)
        return;
    // Saves edits made since the last switch. It must come before the load, which replaces the
    // store's values; afterwards the old record would receive the new program's values.
    storeProgram(m_nCurProgram);
    loadProgram(program);
    m_nCurProgram = program;
}

void CPluginBasis::setProgramName(const char* name)
{
    unsigned char* record = getRecord(m_nCurProgram);
    if (!name || !record)
        return;
    copyToHost(reinterpret_cast<char*>(getEntry(m_nCurProgram, m_nNameSlot)), name,
               static_cast<size_t>(m_nNameSize));
}

void CPluginBasis::getProgramName(char* name)
{
    getProgramNameAt(name, m_nCurProgram);
}

void CPluginBasis::getProgramNameAt(char* name, int32_t program)
{
    if (!name)
        return;
    if (!getRecord(program))
    {
        name[0] = 0;
        return;
    }
    // A name field from a chunk may lack its terminator: the field bounds the copy.
    copyToHost(name, reinterpret_cast<const char*>(getEntry(program, m_nNameSlot)),
               static_cast<size_t>(m_nNameSize));
}

// The host receives a pointer into m_bank, not a copy, so later stores show through it and a new
// initPrograms call may invalidate it. Storing first brings the current program's record up to
// date.
int32_t CPluginBasis::getChunk(void** data, bool isPreset)
{
    if (!data || m_bank.empty())
        return 0;
    storeProgram(m_nCurProgram);
    if (isPreset)
    {
        *data = getRecord(m_nCurProgram);
        return m_nProgramSize;
    }
    *data = m_bank.data();
    return m_nProgramSize * m_nPrograms;
}

// The result is 0 whether or not the data was taken. A short chunk replaces only the front of its
// target: with 72-byte records, 100 bytes for the bank replace program 0 and the first 28 bytes of
// program 1.
int32_t CPluginBasis::setChunk(const void* data, int32_t byteSize, bool isPreset)
{
    if (!data || byteSize < 0 || m_bank.empty())
        return 0;
    unsigned char* target = isPreset ? getRecord(m_nCurProgram) : m_bank.data();
    const int32_t targetSize = isPreset ? m_nProgramSize : m_nProgramSize * m_nPrograms;
    if (!target)
        return 0;
    // A chunk is taken as records; whatever lies beyond its target is not copied.
    const int32_t size = byteSize < targetSize ? byteSize : targetSize;
    // memmove, since the source may overlap the bank when a pointer from getChunk comes back.
    std::memmove(target, data, static_cast<size_t>(size));
    // Only the current program reaches the store now; the others wait in the bank for setProgram.
    // Storing before this load would overwrite the bytes just received.
    loadProgram(m_nCurProgram);
    return 0;
}

bool CPluginBasis::isLittleEndian()
{
    // A little-endian machine keeps the low byte, 1, at the lowest address.
    const uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// Reverses the four bytes: 0x11223344 becomes 0x44332211. A second call restores the value, which
// loadProgram relies on for data blocks.
void CPluginBasis::swapBytes(uint32_t& value)
{
    value =
        ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
}

void CPluginBasis::swapBytesArray(void* data, int32_t bytes)
{
    // A block that is not whole 4-byte words stays as it is, in storing and loading alike.
    if (!data || bytes <= 0 || bytes % 4 != 0)
        return;
    unsigned char* p = static_cast<unsigned char*>(data);
    for (int32_t i = 0; i < bytes; i += 4)
    {
        uint32_t word;
        // Copied through a local word because a data block need not be aligned for uint32_t.
        std::memcpy(&word, p + i, 4);
        swapBytes(word);
        std::memcpy(p + i, &word, 4);
    }
}
