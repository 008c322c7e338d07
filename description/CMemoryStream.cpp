/*
 * Keeps written bytes in one growing vector and hands them out from a separate read position.
 */
#include "description/CMemoryStream.h"

#include <algorithm>
#include <cstring>

CMemoryStream::CMemoryStream(const void* data, std::size_t size)
{
    write(data, size);
}

std::size_t CMemoryStream::read(void* buffer, std::size_t size)
{
    // The position never passes the size, so the difference cannot wrap; at the end it is 0.
    const std::size_t count = std::min(size, m_bytes.size() - m_nReadPosition);
    if (count > 0)
        std::memcpy(buffer, m_bytes.data() + m_nReadPosition, count);
    m_nReadPosition += count;
    return count;
}

std::size_t CMemoryStream::write(const void* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    return size;
}
