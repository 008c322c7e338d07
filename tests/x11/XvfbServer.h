// A private X server for one test process: Xvfb started with -displayfd (so that it picks a
// free display itself), DISPLAY set to it, and stopped (or killed on purpose) by the test.
#pragma once

#include <string>
#include <sys/types.h>

class XvfbServer
{
public:
    // Starts the server and waits until it accepts connections; isRunning() tells whether it
    // came up.
    XvfbServer(int width = 1280, int height = 1024);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool isRunning() const { return m_pid > 0; }
    const std::string& display() const { return m_display; }
    // Ends the server at once, as a crash or a closed session would.
    void kill();

private:
    pid_t m_pid = -1;
    std::string m_display;
};
