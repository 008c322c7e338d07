// CPluginLibrary on Windows: LoadLibraryExW with the UTF-16 path; GetProcAddress looks only at
// the library's own exports.
#include "host/CPluginLibrary.h"

#include "host/CHostError.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace
{
// The char8_t string tells std::filesystem that the bytes are UTF-8; from a plain std::string,
// Windows would read them in the ANSI code page.
std::filesystem::path utf8Path(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The system's text for an error code, in UTF-8 without the trailing line break.
std::string systemMessage(DWORD code)
{
    // FormatMessageW allocates the buffer and stores its address here, hence the cast of a pointer
    // to a pointer; LocalFree must release it.
    wchar_t* wide = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&wide), 0, nullptr);
    std::string text;
    if (length > 0 && wide)
    {
        // The length leaves out the NUL, so the size is exactly that of the text.
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr,
                                               0, nullptr, nullptr);
        text.resize(static_cast<std::size_t>(size));
        ::WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), text.data(), size,
                              nullptr, nullptr);
    }
    if (wide)
        ::LocalFree(wide);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    // A code without a system text still gives a usable message: 1234 would become "error 1234".
    if (text.empty())
    {
        char number[32];
        std::snprintf(number, sizeof number, "error %lu", static_cast<unsigned long>(code));
        text = number;
    }
    return text;
}
} // namespace

CPluginLibrary::CPluginLibrary(const std::string& path) : m_path(path)
{
    // With an error_code, absolute and status do not throw filesystem errors, so these failures
    // reach the caller as CHostError.
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(utf8Path(path), error);
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error || !std::filesystem::exists(status))
        throw CHostError("cannot read plug-in '" + path +
                         "': " + (error ? error.message() : "No such file or directory"));
    if (std::filesystem::is_directory(status))
        throw CHostError("cannot read plug-in '" + path + "': it is a folder");
    // An absolute path, so that the library's own dependencies are searched beside it first.
    HMODULE module = ::LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        throw CHostError("cannot load plug-in '" + path + "': " + systemMessage(::GetLastError()));
    // findOwnSymbol reads the handle from this member, so it must be set before any lookup.
    m_pHandle = module;
    if (findEntry())
        return;
    ::FreeLibrary(module);
    // The destructor does not run when the constructor throws, so the library is released here by
    // hand.
    m_pHandle = nullptr;
    throw CHostError(noEntryMessage());
}

// Addresses obtained from findOwnSymbol must not be used after this, as the library may be
// unloaded.
CPluginLibrary::~CPluginLibrary()
{
    if (m_pHandle)
        ::FreeLibrary(static_cast<HMODULE>(m_pHandle));
}

// Answers null when the library exports no such name; the match is case-sensitive.
void* CPluginLibrary::findOwnSymbol(const char* name) const
{
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(m_pHandle), name));
}
