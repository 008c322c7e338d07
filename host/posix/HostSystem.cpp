#include "host/HostSystem.h"

#include "host/posix/WriteAll.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace hostSystem
{
std::vector<std::string> prepareProcess(int argc, char** argv)
{
    // Drops the program name; with argc 0 there is none to skip and the range is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

namespace
{
std::atomic<void (*)(int)> g_onInterrupt{nullptr};
std::once_flag g_watcherStarted;
} // namespace

void watchInterrupts(void (*onInterrupt)(int exitCode))
{
    g_onInterrupt.store(onInterrupt);
    // One watcher for the process; a later call only hands it another onInterrupt.
    std::call_once(g_watcherStarted,
                   []
                   {
                       std::signal(SIGPIPE, SIG_IGN);
                       // Threads started from here on inherit the mask, so only the watcher
                       // sees the signals.
                       sigset_t signals;
                       sigemptyset(&signals);
                       sigaddset(&signals, SIGINT);
                       sigaddset(&signals, SIGTERM);
                       sigaddset(&signals, SIGHUP);
                       pthread_sigmask(SIG_BLOCK, &signals, nullptr);
                       std::thread(
                           [signals]
                           {
                               for (;;)
                               {
                                   int nSignal = 0;
                                   if (sigwait(&signals, &nSignal) == 0)
                                       g_onInterrupt.load()(128 + nSignal);
                               }
                           })
                           .detach();
                   });
}

SNDFILE* openSoundFile(const std::string& path, int mode, SF_INFO* info)
{
    return sf_open(path.c_str(), mode, info);
}

bool isErrorTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

int errorTerminalColumns()
{
    struct winsize size = {};
    // Fails when standard error is not a terminal; 0 then stands for an unknown width.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

void writeError(const std::string& text)
{
    writeAll(STDERR_FILENO, text);
}

bool createNewFile(const std::string& path)
{
    // O_EXCL makes the test and the creation one step: an existing file gives false and is left
    // untouched.
    const int nFile = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (nFile < 0)
        return false;
    ::close(nFile);
    return true;
}

int createUnnamedFile(const std::string& folder)
{
#ifdef O_TMPFILE
    const int nFile =
        ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (nFile < 0)
        return -1; // a file system without unnamed files, or no folder
    // Libraries open the file again by its name in /proc; without that it is of no use.
    if (::access(unnamedFilePath(nFile).c_str(), W_OK) != 0)
    {
        ::close(nFile);
        return -1;
    }
    return nFile;
#else
    (void)folder;
    return -1;
#endif
}

std::string unnamedFilePath(int handle)
{
    return "/proc/self/fd/" + std::to_string(handle);
}

int nameUnnamedFile(int handle, const std::string& path)
{
    if (::linkat(AT_FDCWD, unnamedFilePath(handle).c_str(), AT_FDCWD, path.c_str(),
                 AT_SYMLINK_FOLLOW) == 0)
        return 0;
    return errno != 0 ? errno : EIO;
}

void closeUnnamedFile(int handle)
{
    if (handle >= 0)
        ::close(handle);
}

int holdFile(const std::string& path)
{
    // Without blocking, should something other than a regular file have taken the name.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

void releaseFile(int handle)
{
    if (handle >= 0)
        ::close(handle);
}

int openWriteback(const std::string& path)
{
#ifdef SYNC_FILE_RANGE_WRITE
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
#else
    (void)path;
    // Without sync_file_range() the handle is -1, which startWriteback() and closeWriteback() pass
    // over.
    return -1;
#endif
}

void startWriteback(int handle)
{
#ifdef SYNC_FILE_RANGE_WRITE
    // The whole file: pages already on their way are passed over.
    if (handle >= 0)
        ::sync_file_range(handle, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)handle;
#endif
}

void closeWriteback(int handle)
{
    if (handle >= 0)
        ::close(handle);
}

int standardInput()
{
    return STDIN_FILENO;
}

int standardOutput()
{
    return STDOUT_FILENO;
}

bool createPipe(int& readEnd, int& writeEnd)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    readEnd = fds[0];
    writeEnd = fds[1];
    return true;
}

std::FILE* createTemporaryFile()
{
    return std::tmpfile();
}
} // namespace hostSystem
