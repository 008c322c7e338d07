/*
 * Forks a child that becomes Xvfb and reads the display number it reports through a pipe. The
 * constructor sets m_pid after a successful fork, but DISPLAY only once a number has arrived. A
 * child that reports nothing is ended by kill(), which the destructor also calls.
 */
#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

XvfbServer::XvfbServer(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(fds[1]);
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        // The server's own chatter stays out of the test's output.
        if (int null = ::open("/dev/null", O_WRONLY); null >= 0)
        {
            dup2(null, 1);
            dup2(null, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's write end closed, a child that dies early gives end of file here instead
    // of a full timeout.
    close(fds[1]);
    if (pid < 0)
    {
        close(fds[0]);
        return;
    }
    m_pid = pid;
    // Xvfb writes the display number once it is ready.
    std::string number;
    // The 10 seconds apply to each byte, not to the whole wait.
    pollfd wait{fds[0], POLLIN, 0};
    while (poll(&wait, 1, 10000) > 0)
    {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (number.empty())
    {
        kill();
        return;
    }
    m_display = ":" + number;
    setenv("DISPLAY", m_display.c_str(), 1);
}

XvfbServer::~XvfbServer()
{
    kill();
}

void XvfbServer::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    // Reaping leaves no zombie, and the -1 makes a second call return at once.
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}
