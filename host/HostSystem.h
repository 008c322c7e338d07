// The operating-system services that undulo-host needs, one small function each, so that
// each system supplies its own versions (host/posix holds the POSIX ones).
#pragma once

#include <string>

namespace hostSystem
{
// From now on an interrupt (Ctrl+C) or a request to terminate calls onInterrupt on a thread of
// its own with the exit code to end with: 130 for an interrupt, 143 for a termination. A
// broken pipe fails the write instead of ending the process. Call before starting threads.
void watchInterrupts(void (*onInterrupt)(int exitCode));

// Whether standard error is a terminal, and its width in columns (0 when unknown).
bool isErrorTerminal();
int errorTerminalColumns();

// Writes text to standard error at once, past any buffer.
void writeError(const std::string& text);

// Creates path as a new, empty file that nobody else has; false when the name is taken.
bool createNewFile(const std::string& path);

// The descriptors of standard input and output, ready for binary audio data.
int standardInput();
int standardOutput();
} // namespace hostSystem
