// Where one output goes. A regular file (new or existing) is written as a temporary file
// beside it, renamed over it only by commit(), so that a failed or interrupted run leaves an
// existing file as it was. Anything else ("-" for standard output, a named pipe, a device) is
// written directly and never removed.
#pragma once

#include <string>

class COutputFile
{
public:
    // Creates the temporary file for a regular target; throws CHostError when it cannot.
    explicit COutputFile(const std::string& path);
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;
    // Removes the temporary file unless commit() succeeded.
    ~COutputFile();

    bool isStandardOutput() const { return m_path == "-"; }
    bool isDirect() const { return m_temporary.empty(); }
    // The path to write to: the temporary file, or the target itself when written directly.
    const std::string& getWritePath() const { return isDirect() ? m_path : m_temporary; }
    // Whether commit() will rename the temporary file over a file that exists.
    bool replacesFile() const { return m_bReplaces; }
    // Moves the finished temporary file over the target; throws CHostError on failure.
    void commit();

    // Every temporary file not yet committed, removed at once (for an interrupt); ends the
    // process with exitCode.
    [[noreturn]] static void removeAllAndExit(int exitCode);

private:
    std::string m_path;
    std::string m_target; // the file the temporary replaces (a symbolic link's target)
    std::string m_temporary;
    bool m_bReplaces = false;
};
