#pragma once

#include <cstddef>

// A sequence of bytes that can be read and written.
class IByteStream
{
public:
    virtual ~IByteStream() = default;

    // Copies up to size bytes into buffer; answers how many, 0 at the end.
    virtual std::size_t read(void* buffer, std::size_t size) = 0;
    // Appends size bytes; answers how many were taken.
    virtual std::size_t write(const void* data, std::size_t size) = 0;
};
