// Where one output goes. A regular file (new or existing) is written as a temporary file
// beside it, put in place only by commit(), so that a failed or interrupted run leaves an
// existing file as it was. The temporary has no name where the file system allows it (nothing
// is left even after SIGKILL), else a hidden name removed on failure and on interrupts.
// Anything else ("-" for standard output, a named pipe, a device) is written directly and
// never removed.
#pragma once

#include <string>

class COutputFile
{
public:
    // Checks the target and creates the temporary file for a regular one; throws CHostError
    // for a target that cannot be written (a folder, a symbolic link to nothing or in a
    // loop, a folder that does not exist) before any work is done.
    explicit COutputFile(const std::string& path);
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;
    // Removes the temporary file unless commit() succeeded.
    ~COutputFile();

    bool isStandardOutput() const { return m_path == "-"; }
    bool isDirect() const { return m_writePath.empty(); }
    // The path to write to: the temporary file, or the target itself when written directly.
    const std::string& getWritePath() const { return isDirect() ? m_path : m_writePath; }
    // Whether commit() will put the temporary file over a file that exists.
    bool replacesFile() const { return m_bReplaces; }
    // Puts the finished temporary file in place of the target; throws CHostError on failure.
    // The data of a file it replaced is freed by releaseReplaced (or when this goes), so that
    // the caller can have it freed beside other work.
    void commit();
    void releaseReplaced();

    // For an interrupt (exitCode 130, 143 or 129): removes every temporary file not yet
    // committed and ends the process with exitCode. Once an output has been put in place
    // and none is in progress, the run has done its work and is not interrupted: it ends
    // as it would have, or, if it starts another output, ends then with exitCode.
    static void onInterrupt(int exitCode);

private:
    void createTemporary(const std::string& folder, const std::string& name);
    // Gives the unnamed temporary the target's name (when it is free) or a hidden one beside
    // it, renamed over it; under the registry's lock.
    void putUnnamedInPlace();
    // Right before a rename over the target: keeps its data from being freed by the rename.
    void holdReplaced();

    std::string m_path;
    std::string m_target;    // the file the temporary replaces (a symbolic link's target)
    std::string m_writePath; // the temporary; empty when written directly
    std::string m_named;     // the temporary's name in the folder, if it has one
    int m_nUnnamed = -1;     // the unnamed temporary's handle
    int m_nReplaced = -1;    // holds the replaced file's data until releaseReplaced
    bool m_bPending = false; // a temporary exists that is neither committed nor removed
    bool m_bReplaces = false;
};
