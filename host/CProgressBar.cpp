/*
 * Turns counts of finished frames into a single line on standard error that overwrites itself.
 * Threads report through add(), which sums under the mutex and calls draw() only when the text
 * would change. draw() records the percentage and second it showed, and the next add() compares
 * against them. Once finish() has drawn the full bar, later calls do nothing; a disabled bar
 * prints nothing at all.
 */
#include "host/CProgressBar.h"

#include "host/HostSystem.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
constexpr int kBarWidth = 40;
constexpr int kAssumedColumns = 80;

int64_t elapsedSeconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                            start)
        .count();
}

// 0:07, 12:34, 1:02:03.
std::string clockText(int64_t seconds)
{
    char text[32];
    if (seconds >= 3600)
        std::snprintf(
            text, sizeof(text), "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
            static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof(text), "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return text;
}
} // namespace

// A total of zero or less becomes 1, so that add() never divides by zero; the first frames added
// then show 100%.
CProgressBar::CProgressBar(int64_t total, bool enabled)
    : m_nTotal(total > 0 ? total : 1), m_bEnabled(enabled)
{
}

CProgressBar::~CProgressBar()
{
    // An interrupted bar still ends its line, so that an error message starts on its own.
    if (m_bEnabled && !m_bFinished && m_nShownPercent >= 0)
        std::fputc('\n', stderr);
}

bool CProgressBar::isTerminal()
{
    return hostSystem::isErrorTerminal();
}

void CProgressBar::add(int64_t frames)
{
    if (!m_bEnabled)
        return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bFinished)
        return;
    // Capping at the total keeps the percentage at 100 or below, so draw() never computes a
    // negative number of dots.
    m_nDone = std::min(m_nDone + frames, m_nTotal);
    const int nPercent = static_cast<int>(m_nDone * 100 / m_nTotal);
    // The clock is looked at only here, so the times shown stand still while no frames arrive.
    if (nPercent != m_nShownPercent || elapsedSeconds(m_start) != m_nShownSecond)
        draw(nPercent);
}

void CProgressBar::finish()
{
    if (!m_bEnabled)
        return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bFinished)
        return;
    draw(100);
    std::fputc('\n', stderr);
    m_bFinished = true;
}

std::string CProgressBar::timesText(int64_t seconds, bool finished) const
{
    std::string text = clockText(seconds) + " elapsed";
    if (!finished && m_nDone > 0)
    {
        // Assumes the remaining frames go at the average speed so far: 42 of 100 frames in 3 s
        // gives 3 * 58 / 42 = 4.1, shown as 0:04.
        const double fLeft = static_cast<double>(seconds) *
                             static_cast<double>(m_nTotal - m_nDone) / static_cast<double>(m_nDone);
        text += ", " + clockText(static_cast<int64_t>(fLeft + 0.5)) + " left";
    }
    return text;
}

// Runs with m_mutex held by add() or finish().
void CProgressBar::draw(int percent)
{
    m_nShownPercent = percent;
    m_nShownSecond = elapsedSeconds(m_start);
    // "processing [####....]  42% 0:03 elapsed, 0:04 left" within the line, one column spare
    // so that it never wraps; on a narrow terminal the times go first, then the bar shrinks,
    // then the words go.
    int nColumns = hostSystem::errorTerminalColumns();
    if (nColumns <= 0)
        nColumns = kAssumedColumns;
    const std::string percentText = std::to_string(percent) + "%";
    std::string times(1, ' ');
    times += timesText(m_nShownSecond, percent >= 100);
    std::string line;
    // At 80 columns this leaves 80 - 1 - 18 = 61; times of 24 characters then leave a bar of 37.
    // At 62 columns only 19 would remain, below 20, so the times go and the bar gets its full 40.
    const int nRoom = nColumns - 1 - static_cast<int>(sizeof("processing [] 100%") - 1);
    if (nRoom - static_cast<int>(times.size()) < kBarWidth / 2)
        times.clear();
    const int nWidth = std::min(kBarWidth, nRoom - static_cast<int>(times.size()));
    // Also keeps a negative width, on a very narrow terminal, from reaching the casts to size_t
    // below.
    if (nWidth >= 5)
    {
        const int nFilled = percent * nWidth / 100;
        char number[8];
        std::snprintf(number, sizeof(number), "%3d%%", percent);
        line = "processing [" + std::string(static_cast<size_t>(nFilled), '#') +
               std::string(static_cast<size_t>(nWidth - nFilled), '.') + "] " + number + times;
    }
    else if (nColumns - 1 >= static_cast<int>(percentText.size()))
        line = percentText;
    // The old line is cleared first: the new one may be shorter.
    std::fprintf(stderr, "\r%s\r%s",
                 std::string(static_cast<size_t>(std::max(nColumns - 1, 0)), ' ').c_str(),
                 line.c_str());
    std::fflush(stderr);
}
