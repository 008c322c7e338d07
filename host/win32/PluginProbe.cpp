// Probing a plug-in in a child undulo-host ("list --probe FILE"): the child loads it and
// prints its answer; a crash, a hang or an exit without an answer ends only the child.
#include "host/PluginProbe.h"

#include "host/CHostError.h"
#include "host/win32/WideText.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// A plug-in that has not answered by then is taken as hung.
constexpr DWORD kProbeMilliseconds = 20000;

std::wstring ownPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n < path.size())
        {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

LONG WINAPI endOnCrash(EXCEPTION_POINTERS* exception)
{
    ::TerminateProcess(::GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

std::string environment(const wchar_t* name)
{
    const wchar_t* value = _wgetenv(name);
    return value ? toUtf8(value) : std::string();
}
} // namespace

ProbeOutcome probePlugin(const std::string& path)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        throw CHostError("cannot start a process to load plug-ins");
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    std::wstring commandLine =
        quotedArgument(ownPath()) + L" list --probe " + quotedArgument(toWide(path));
    // A crash ends the child without a dialog box (the mode is inherited).
    const UINT previousMode =
        ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    PROCESS_INFORMATION process{};
    const BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                          CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    ::SetErrorMode(previousMode);
    ::CloseHandle(writeEnd);
    if (!started)
    {
        ::CloseHandle(readEnd);
        throw CHostError("cannot start a process to load plug-ins");
    }

    // Read while waiting, so that a child that prints much never blocks on a full pipe. The
    // end of the child, not the end of the pipe, ends the reading: a process that the child
    // started (a debugger on a crash) may hold the pipe open long after.
    std::string text;
    const auto readWhatIsThere = [&text, readEnd]
    {
        DWORD nReady = 0;
        char buffer[4096];
        while (::PeekNamedPipe(readEnd, nullptr, 0, nullptr, &nReady, nullptr) && nReady > 0)
        {
            DWORD n = 0;
            if (!::ReadFile(readEnd, buffer,
                            nReady < sizeof(buffer) ? nReady : DWORD(sizeof(buffer)), &n,
                            nullptr) ||
                n == 0)
                return;
            text.append(buffer, n);
        }
    };
    const ULONGLONG start = ::GetTickCount64();
    bool bHung = false;
    while (::WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT)
    {
        readWhatIsThere();
        if (::GetTickCount64() - start > kProbeMilliseconds)
        {
            bHung = true;
            ::TerminateProcess(process.hProcess, 1);
            ::WaitForSingleObject(process.hProcess, INFINITE);
            break;
        }
    }
    readWhatIsThere();
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(readEnd);

    ProbeOutcome outcome;
    if (bHung)
        outcome.problem =
            "did not answer within " + std::to_string(kProbeMilliseconds / 1000) + " s";
    else if (!readProbeAnswer(text, outcome))
    {
        char code[16];
        std::snprintf(code, sizeof(code), "0x%08lX", static_cast<unsigned long>(exitCode));
        outcome.problem = std::string("crashed while loading (exit code ") + code + ")";
    }
    return outcome;
}

std::vector<std::string> standardPluginFolders()
{
    std::vector<std::string> folders;
    for (const wchar_t* variable : {L"VST_PATH", L"LXVST_PATH"})
        for (const std::string& folder : splitFolderList(environment(variable), ';'))
            folders.push_back(folder);
    for (const wchar_t* root : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"})
    {
        const std::string base = environment(root);
        if (!base.empty())
            for (const char* folder : {"\\VstPlugins", "\\Steinberg\\VstPlugins"})
                folders.push_back(base + folder);
    }
    for (const wchar_t* root :
         {L"CommonProgramFiles", L"CommonProgramFiles(x86)", L"CommonProgramW6432"})
    {
        const std::string base = environment(root);
        if (!base.empty())
            for (const char* folder : {"\\VST2", "\\Steinberg\\VST2"})
                folders.push_back(base + folder);
    }
    return folders;
}

void prepareProbeProcess()
{
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // Not every system honours the error mode (Wine starts its debugger, which may wait for
    // a click): a crash that nothing handles ends the process with the exception's code.
    ::SetUnhandledExceptionFilter(&endOnCrash);
}

const char* pluginExtension()
{
    return "dll";
}
