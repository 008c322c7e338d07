// A progress bar on standard error, redrawn when the whole percentage changes.
#pragma once

#include <cstdint>

class CProgressBar
{
public:
    // Shown only when enabled (the caller decides: a terminal and a long file).
    CProgressBar(int64_t total, bool enabled);
    ~CProgressBar();

    void update(int64_t done);
    // Draws 100% and ends the line.
    void finish();

    // Whether standard error is a terminal.
    static bool isTerminal();

private:
    void draw(int percent);

    int64_t m_nTotal;
    bool m_bEnabled;
    bool m_bFinished = false;
    int m_nShownPercent = -1;
};
