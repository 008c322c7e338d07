// A progress bar on standard error with the time taken and an estimate of the time left,
// redrawn when the whole percentage or the second changes, fitted to the terminal's width. Several
// threads may add to it (a batch of files shows one line).
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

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
    // "0:12 elapsed, 1:05 left" (no estimate before any progress or at the end).
    std::string timesText(int64_t seconds, bool finished) const;

    std::mutex m_mutex;
    int64_t m_nTotal;
    int64_t m_nDone = 0;
    bool m_bEnabled;
    bool m_bFinished = false;
    int m_nShownPercent = -1;
    int64_t m_nShownSecond = -1;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};
