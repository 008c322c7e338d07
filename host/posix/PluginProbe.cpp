// Probing a plug-in in a forked child: the child loads it and writes its description into a
// pipe; a crash, a hang or an exit without an answer ends only the child.
#include "host/PluginProbe.h"

#include "host/CHostError.h"
#include "host/posix/WriteAll.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// A plug-in that has not answered by then is taken as hung.
constexpr int kProbeSeconds = 20;

[[noreturn]] void runChild(const std::string& path, int answer)
{
    // The parent takes Ctrl+C and termination on a thread of its own, with the signals blocked
    // elsewhere; the child has no such thread, so they end it as they would any program.
    sigset_t signals;
    sigemptyset(&signals);
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, nSignal);
    ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    // What the plug-in prints must not mix with the list.
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0)
    {
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
    }
    writeAll(answer, probeAnswer(path));
    // No destructors of the parent's objects, no flushing of its buffers.
    ::_exit(0);
}

std::string endOf(int status)
{
    if (WIFSIGNALED(status))
    {
        const int nSignal = WTERMSIG(status);
        return "crashed while loading (signal " + std::to_string(nSignal) + ", " +
               ::strsignal(nSignal) + ")";
    }
    return "crashed while loading (it ended with exit status " +
           std::to_string(WEXITSTATUS(status)) + " before answering)";
}
} // namespace

ProbeOutcome probePlugin(const std::string& path)
{
    ProbeOutcome outcome;
    int fds[2];
    if (::pipe(fds) != 0)
        throw CHostError(std::string("cannot start a process to load plug-ins: ") +
                         std::strerror(errno));
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0)
    {
        ::close(fds[0]);
        ::close(fds[1]);
        throw CHostError(std::string("cannot start a process to load plug-ins: ") +
                         std::strerror(errno));
    }
    if (child == 0)
    {
        ::close(fds[0]);
        runChild(path, fds[1]);
    }
    ::close(fds[1]);

    std::string text;
    bool bHung = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kProbeSeconds);
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready = {fds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) == 0)
        {
            bHung = true;
            ::kill(child, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }

    if (bHung)
        outcome.problem = "did not answer within " + std::to_string(kProbeSeconds) + " s";
    else if (!readProbeAnswer(text, outcome))
        outcome.problem = endOf(status);
    return outcome;
}

std::vector<std::string> standardPluginFolders()
{
    std::vector<std::string> folders;
    for (const char* variable : {"VST_PATH", "LXVST_PATH"})
    {
        const char* value = std::getenv(variable);
        for (const std::string& folder : splitFolderList(value ? value : "", ':'))
            folders.push_back(folder);
    }
    if (const char* home = std::getenv("HOME"); home && *home)
        for (const char* name : {"/.vst", "/.lxvst"})
            folders.push_back(std::string(home) + name);
    for (const char* folder :
         {"/usr/lib/vst", "/usr/local/lib/vst", "/usr/lib/lxvst", "/usr/local/lib/lxvst"})
        folders.push_back(folder);
    return folders;
}

// The forked child needs nothing more.
void prepareProbeProcess() {}

const char* pluginExtension()
{
    return "so";
}
