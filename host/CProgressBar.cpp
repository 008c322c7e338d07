#include "host/CProgressBar.h"

#include "host/HostSystem.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
constexpr int kBarWidth = 40;
constexpr int kAssumedColumns = 80;
} // namespace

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
    m_nDone = std::min(m_nDone + frames, m_nTotal);
    const int nPercent = static_cast<int>(m_nDone * 100 / m_nTotal);
    if (nPercent != m_nShownPercent)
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

void CProgressBar::draw(int percent)
{
    m_nShownPercent = percent;
    // "processing [####....] 100%" within the line, one column spare so that it never wraps;
    // on a narrow terminal the bar shrinks, then the words go.
    int nColumns = hostSystem::errorTerminalColumns();
    if (nColumns <= 0)
        nColumns = kAssumedColumns;
    const std::string percentText = std::to_string(percent) + "%";
    std::string line;
    const int nRoom = nColumns - 1 - static_cast<int>(sizeof("processing [] 100%") - 1);
    const int nWidth = std::min(kBarWidth, nRoom);
    if (nWidth >= 5)
    {
        const int nFilled = percent * nWidth / 100;
        char number[8];
        std::snprintf(number, sizeof(number), "%3d%%", percent);
        line = "processing [" + std::string(static_cast<size_t>(nFilled), '#') +
               std::string(static_cast<size_t>(nWidth - nFilled), '.') + "] " + number;
    }
    else if (nColumns - 1 >= static_cast<int>(percentText.size()))
        line = percentText;
    // The old line is cleared first: the new one may be shorter.
    std::fprintf(stderr, "\r%s\r%s",
                 std::string(static_cast<size_t>(std::max(nColumns - 1, 0)), ' ').c_str(),
                 line.c_str());
    std::fflush(stderr);
}
