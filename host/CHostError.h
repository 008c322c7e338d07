// A failure that ends a command with one line on standard error and a non-zero exit.
#pragma once

#include <stdexcept>
#include <string>

class CHostError : public std::runtime_error
{
public:
    enum Kind
    {
        kFailure = 1, // a file, a library or the plug-in failed
        kUsage = 2,   // the command line is wrong
    };

    explicit CHostError(const std::string& message, Kind kind = kFailure)
        : std::runtime_error(message), m_nExitCode(kind)
    {
    }

    int getExitCode() const { return m_nExitCode; }

private:
    int m_nExitCode;
};
