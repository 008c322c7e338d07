// Runs a command line (UTF-8, arguments separated by spaces, 'single quotes' around arguments
// with spaces, optionally after "cd FOLDER && ") and collects what it writes to standard output and
// standard error: through the shell on Linux, with CreateProcessW on Windows, where each argument
// is quoted again as CommandLineToArgvW reads it.
#pragma once

#include <string>
#include <vector>

#ifdef _WIN32
#include "host/win32/WideText.h"

#include <windows.h>
#else
#include <sys/wait.h>

#include <cstdio>
#endif

struct ProgramResult
{
    // Stays -1 when the pipe or the program cannot be started, which no check for an expected
    // status of 0 or 2 accepts.
    int exitCode = -1;
    std::string output;
};

#ifdef _WIN32
// Converts UTF-8 to UTF-16 in two calls: the first only measures, the second fills the buffer.
// With length -1 the count includes the closing zero, so "abc" measures 4 and is cut to 3 at the
// end; a failed conversion measures 0 and gives an empty string.
inline std::wstring widen(const std::string& text)
{
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), size);
    wide.resize(static_cast<std::size_t>(size > 0 ? size - 1 : 0));
    return wide;
}

// The arguments of a command line as the shell splits it (single quotes only).
inline std::vector<std::string> splitCommandLine(const std::string& command)
{
    std::vector<std::string> args;
    std::string current;
    // Tells an empty argument from no argument: '' sets it without adding a character, while
    // repeated spaces leave it false and add nothing.
    bool inArgument = false;
    bool quoted = false;
    for (char c : command)
    {
        if (c == '\'')
        {
            quoted = !quoted;
            inArgument = true;
        }
        else if (c == ' ' && !quoted)
        {
            if (inArgument)
                args.push_back(current);
            current.clear();
            inArgument = false;
        }
        else
        {
            current += c;
            inArgument = true;
        }
    }
    // The last argument has no space after it to end it.
    if (inArgument)
        args.push_back(current);
    return args;
}

inline ProgramResult runCommandLine(const std::string& command)
{
    std::vector<std::string> args = splitCommandLine(command);
    std::wstring folder;
    // CreateProcessW knows no "cd" or "&&", so the prefix is taken off and its folder becomes the
    // child's working directory. More than three arguments means that a program follows it.
    if (args.size() > 3 && args[0] == "cd" && args[2] == "&&")
    {
        folder = widen(args[1]);
        args.erase(args.begin(), args.begin() + 3);
    }
    ProgramResult result;
    std::wstring commandLine;
    for (const std::string& arg : args)
        commandLine += (commandLine.empty() ? L"" : L" ") + quotedArgument(widen(arg));
    // Makes both pipe ends inheritable; the read end is then taken out again, so the child
    // receives only the end it writes to.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return result;
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    const BOOL started =
        ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    ::CloseHandle(writeEnd);
    // The parent's copy of the write end is closed by now. While it stayed open, ReadFile would
    // never see the end of the output.
    if (started)
    {
        char buffer[4096];
        DWORD count = 0;
        // Reads to the end before waiting for the process: a child that fills the pipe blocks
        // until someone reads, so waiting first could hang both.
        while (::ReadFile(readEnd, buffer, sizeof buffer, &count, nullptr) && count > 0)
            result.output.append(buffer, count);
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(process.hProcess, &code);
        result.exitCode = static_cast<int>(code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    ::CloseHandle(readEnd);
    return result;
}
#else
inline ProgramResult runCommandLine(const std::string& command)
{
    ProgramResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code: an exit with 2 arrives as 512 on Linux and
    // is unpacked to 2. An end by a signal gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
#endif
