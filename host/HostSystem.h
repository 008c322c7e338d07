// The operating-system services that undulo-host needs, one small function each, so that
// each system supplies its own versions (host/posix holds the POSIX ones, host/win32 the
// Windows ones).
#pragma once

#include <sndfile.h>

#include <cstdio>

#include <string>
#include <vector>

namespace hostSystem
{
// Sets the process up and answers the command line's arguments after the program name, in
// UTF-8. On Windows standard output is switched to binary (no "\r\n" for "\n", so that the output
// is byte for byte that of Linux), and as argv holds the ANSI page, which loses characters,
// the UTF-16 command line is read again.
std::vector<std::string> prepareProcess(int argc, char** argv);

// From now on an interrupt (Ctrl+C), a request to terminate or a closed terminal calls
// onInterrupt on a thread of its own with the exit code to end with: 130 for an interrupt, 143
// for a termination, 129 for a hang-up (SIGHUP, POSIX only). A broken pipe fails the write
// instead of ending the process. Call first before starting threads; a later call replaces
// onInterrupt.
void watchInterrupts(void (*onInterrupt)(int exitCode));

// Whether standard error is a terminal, and its width in columns (0 when unknown).
bool isErrorTerminal();
int errorTerminalColumns();

// Opens an audio file by its UTF-8 name (with the wide functions on Windows, where libsndfile
// reads narrow names in the ANSI page).
SNDFILE* openSoundFile(const std::string& path, int mode, SF_INFO* info);

// Writes text to standard error at once, past any buffer.
void writeError(const std::string& text);

// Creates path as a new, empty file that nobody else has; false when the name is taken.
bool createNewFile(const std::string& path);

// A file without a name in folder ("" for the current one), where the system and its file
// system can make one: it vanishes with the process, however that ends, unless nameUnnamedFile
// gives it a name. Answers its handle, or -1 where there is none.
int createUnnamedFile(const std::string& folder);
// A path that opens the unnamed file again, for libraries that open files by name.
std::string unnamedFilePath(int handle);
// Gives the unnamed file the name path, which must not exist yet; answers 0, or the system's
// error number (EEXIST when the name is taken).
int nameUnnamedFile(int handle, const std::string& path);
void closeUnnamedFile(int handle);

// Starts the disk writes of a file being written, without waiting for them, where the system
// can: replacing a file by renaming another over it flushes the new file's data (so that a
// crash leaves one or the other), and data already on its way makes that rename short.
// openWriteback answers -1 where it cannot; startWriteback and closeWriteback take -1 too.
int openWriteback(const std::string& path);
void startWriteback(int handle);
void closeWriteback(int handle);

// Keeps a file's data from being freed when its last name goes, where the system can: the
// rename that replaces a file then returns at once, and the old data goes when the handle is
// closed (dropping the pages of a large file, which may still be on their way to the disk,
// takes a while). holdFile answers -1 where it cannot; releaseFile takes -1 too.
int holdFile(const std::string& path);
void releaseFile(int handle);

// The descriptors of standard input and output, ready for binary audio data.
int standardInput();
int standardOutput();

// A pipe within the process for libsndfile to read (not inherited by children); false when
// none can be made or libsndfile cannot read pipes here (Windows).
bool createPipe(int& readEnd, int& writeEnd);

// A new temporary file for reading and writing that goes when it is closed (or the process
// ends, where the system can): in the user's temporary folder on Windows, whose C runtime
// would put tmpfile()'s in the root of the drive. nullptr on failure.
std::FILE* createTemporaryFile();
} // namespace hostSystem
