// A progress bar on standard error, redrawn when the whole percentage changes, fitted to the
// terminal's width. Several threads may add to it (a batch of files shows one line).
#pragma once

#include <cstdint>
#include <mutex>

class CProgressBar
{
public:
    // Shown only when enabled (the caller decides: a terminal and a long file).
    CProgressBar(int64_t total, bool enabled);
    ~CProgressBar();

    // Adds frames done.
    void add(int64_t frames);
    // Draws 100% and ends the line.
    void finish();

    // Whether standard error is a terminal.
    static bool isTerminal();

private:
    void draw(int percent);

    std::mutex m_mutex;
    int64_t m_nTotal;
    int64_t m_nDone = 0;
    bool m_bEnabled;
    bool m_bFinished = false;
    int m_nShownPercent = -1;
};
