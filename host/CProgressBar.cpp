#include "host/CProgressBar.h"

#include <cstdio>
#include <unistd.h>

namespace
{
constexpr int kBarWidth = 40;
}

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
    return ::isatty(STDERR_FILENO) == 1;
}

void CProgressBar::update(int64_t done)
{
    if (!m_bEnabled || m_bFinished)
        return;
    if (done > m_nTotal)
        done = m_nTotal;
    const int nPercent = static_cast<int>(done * 100 / m_nTotal);
    if (nPercent != m_nShownPercent)
        draw(nPercent);
}

void CProgressBar::finish()
{
    if (!m_bEnabled || m_bFinished)
        return;
    draw(100);
    std::fputc('\n', stderr);
    m_bFinished = true;
}

void CProgressBar::draw(int percent)
{
    m_nShownPercent = percent;
    const int nFilled = percent * kBarWidth / 100;
    char bar[kBarWidth + 1];
    for (int i = 0; i < kBarWidth; ++i)
        bar[i] = i < nFilled ? '#' : '.';
    bar[kBarWidth] = 0;
    std::fprintf(stderr, "\rprocessing [%s] %3d%%", bar, percent);
    std::fflush(stderr);
}
