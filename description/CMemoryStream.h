#pragma once

#include "description/IByteStream.h"

#include <cstddef>
#include <vector>

// A byte stream in memory. Writes append at the end; reads go on from their own position, so a
// stream can be written whole and then read from its start without a seek.
class CMemoryStream : public IByteStream
{
public:
    CMemoryStream() = default;
    CMemoryStream(const void* data, std::size_t size);

    std::size_t read(void* buffer, std::size_t size) override;
    std::size_t write(const void* data, std::size_t size) override;

    // Everything written so far, independent of the read position.
    const std::vector<unsigned char>& bytes() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }
    // Reading starts again at the first byte.
    void rewind() { m_nReadPosition = 0; }

private:
    std::vector<unsigned char> m_bytes;
    std::size_t m_nReadPosition = 0;
};
