#include "platform/FontLookup.h"

#include "platform/CodePage.h"

#include <windows.h>

namespace platform
{

// GDI's font mapper picks the font, as Windows would for the same request, and hands out the
// file's bytes for FreeType to draw. GDI keeps no state of ours between calls.
bool findFont(const char* family, bool bold, bool italic, FontFile& found)
{
    LOGFONTW request{};
    request.lfHeight = -16;
    request.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    request.lfItalic = italic ? TRUE : FALSE;
    request.lfCharSet = DEFAULT_CHARSET;
    request.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    utf8ToUtf16(family ? family : "", reinterpret_cast<char16_t*>(request.lfFaceName),
                LF_FACESIZE);
    HFONT font = ::CreateFontIndirectW(&request);
    if (!font)
        return false;
    HDC dc = ::CreateCompatibleDC(nullptr);
    bool ok = false;
    if (dc)
    {
        HGDIOBJ previous = ::SelectObject(dc, font);
        // Table 0: the whole font file (bitmap fonts have none and are passed over).
        const DWORD size = ::GetFontData(dc, 0, 0, nullptr, 0);
        if (size != GDI_ERROR && size > 0)
        {
            found.path.clear();
            found.faceIndex = 0;
            found.bytes.resize(size);
            ok = ::GetFontData(dc, 0, 0, found.bytes.data(), size) == size;
            wchar_t face[LF_FACESIZE] = {};
            ::GetTextFaceW(dc, LF_FACESIZE, face);
            char utf8[4 * LF_FACESIZE];
            utf16ToUtf8(reinterpret_cast<const char16_t*>(face), utf8, sizeof utf8);
            found.family = utf8;
        }
        ::SelectObject(dc, previous);
        ::DeleteDC(dc);
    }
    ::DeleteObject(font);
    return ok;
}

} // namespace platform
