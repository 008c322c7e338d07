#include "platform/SystemMessageBox.h"

#include "platform/CodePage.h"

#include <windows.h>

#include <vector>

namespace platform
{
namespace
{
// Title and text are in the ANSI code page.
std::vector<char16_t> fromAnsi(const char* text)
{
    std::size_t length = 0;
    while (text[length] != '\0')
        ++length;
    // One ANSI byte never becomes more than one UTF-16 unit.
    std::vector<char16_t> wide(length + 1);
    ansiToUtf16(text, wide.data(), wide.size());
    return wide;
}
} // namespace

// Modal, without owner window, topmost, with the error icon.
void showSystemMessageBox(const char* title, const char* text)
{
    const std::vector<char16_t> wideTitle = fromAnsi(title);
    const std::vector<char16_t> wideText = fromAnsi(text);
    ::MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(wideText.data()),
                  reinterpret_cast<const wchar_t*>(wideTitle.data()),
                  MB_OK | MB_ICONERROR | MB_TOPMOST);
}

} // namespace platform
