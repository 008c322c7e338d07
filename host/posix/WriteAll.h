// Writing the whole of a text to a file descriptor, unbuffered.
#pragma once

#include <unistd.h>

#include <string>

// Writes text to descriptor until all of it is out or a write fails (then the rest is lost).
inline void writeAll(int descriptor, const std::string& text)
{
    size_t nDone = 0;
    while (nDone < text.size())
    {
        const ssize_t nWritten = ::write(descriptor, text.data() + nDone, text.size() - nDone);
        if (nWritten <= 0)
            return;
        nDone += static_cast<size_t>(nWritten);
    }
}
