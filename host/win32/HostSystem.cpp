#include "host/HostSystem.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdio>

namespace hostSystem
{
namespace
{
void (*g_onInterrupt)(int) = nullptr;

// Runs on a thread of the system's own, as the POSIX watcher does on one of ours.
BOOL WINAPI onConsoleControl(DWORD event)
{
    if (!g_onInterrupt)
        return FALSE;
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    g_onInterrupt(interrupt ? 130 : 143);
    return TRUE;
}

std::string toUtf8(const wchar_t* wide)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(size - 1));
    return text;
}

std::wstring toWide(const std::string& text)
{
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 1)
        return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), size);
    wide.resize(static_cast<std::size_t>(size - 1));
    return wide;
}
} // namespace

std::vector<std::string> prepareProcess(int, char**)
{
    _setmode(_fileno(stdout), _O_BINARY);
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide)
        return args;
    for (int i = 1; i < count; ++i)
        args.push_back(toUtf8(wide[i]));
    ::LocalFree(wide);
    return args;
}

// Ctrl+C and Ctrl+Break count as an interrupt, closing the console or logging off as a
// termination. A write to a closed pipe fails without a signal on Windows.
void watchInterrupts(void (*onInterrupt)(int exitCode))
{
    g_onInterrupt = onInterrupt;
    ::SetConsoleCtrlHandler(&onConsoleControl, TRUE);
}

SNDFILE* openSoundFile(const std::string& path, int mode, SF_INFO* info)
{
    return sf_wchar_open(toWide(path).c_str(), mode, info);
}

bool isErrorTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

int errorTerminalColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info))
        return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

void writeError(const std::string& text)
{
    HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    size_t nDone = 0;
    while (nDone < text.size())
    {
        DWORD nWritten = 0;
        if (!::WriteFile(error, text.data() + nDone, static_cast<DWORD>(text.size() - nDone),
                         &nWritten, nullptr) ||
            nWritten == 0)
            return;
        nDone += nWritten;
    }
}

bool createNewFile(const std::string& path)
{
    HANDLE file = ::CreateFileW(toWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(file);
    return true;
}

// Windows has no files without a name that can be given one later: the named temporary
// beside the output stands in.
int createUnnamedFile(const std::string&)
{
    return -1;
}

std::string unnamedFilePath(int)
{
    return {};
}

int nameUnnamedFile(int, const std::string&)
{
    return ENOSYS;
}

void closeUnnamedFile(int) {}

// Windows hands written data to the disk on its own schedule; its renames flush nothing.
int holdFile(const std::string&)
{
    return -1;
}

void releaseFile(int) {}

int openWriteback(const std::string&)
{
    return -1;
}

void startWriteback(int) {}

void closeWriteback(int) {}

// Binary: the C runtime would otherwise turn every "\n" into "\r\n" and stop reading at ^Z.
int standardInput()
{
    _setmode(_fileno(stdin), _O_BINARY);
    return _fileno(stdin);
}

int standardOutput()
{
    _setmode(_fileno(stdout), _O_BINARY);
    return _fileno(stdout);
}

// libsndfile's Windows build does not read a WAV through a C runtime pipe (it stops with
// "System error : Broken pipe"): none is made, and standard input is copied to a temporary
// file instead.
bool createPipe(int&, int&)
{
    return false;
}

std::FILE* createTemporaryFile()
{
    wchar_t folder[MAX_PATH + 1];
    wchar_t path[MAX_PATH + 1];
    const DWORD nLength = GetTempPathW(MAX_PATH + 1, folder);
    if (nLength == 0 || nLength > MAX_PATH || GetTempFileNameW(folder, L"udl", 0, path) == 0)
        return nullptr;
    // "D": removed when closed (_O_TEMPORARY).
    std::FILE* pFile = _wfopen(path, L"w+bD");
    if (!pFile)
        DeleteFileW(path);
    return pFile;
}
} // namespace hostSystem
