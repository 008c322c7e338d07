/*
 * Turns a font description into a small face number, and that number plus a pixel size into line
 * metrics and rendered glyphs. Callers first get a number from findFace, which remembers each
 * answer by name and style, then pass it to getMetrics or getGlyph, which fill their maps on first
 * use. All state sits in one Impl behind one mutex that every public member function takes.
 * Nothing is evicted before the destructor, so face numbers and glyph pointers stay usable.
 */
#include "toolkit/CFontCache.h"

#include "platform/FontLookup.h"
#include "platform/FreeType.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace
{
struct Face
{
    std::string path;
    std::vector<std::uint8_t> bytes; // a font from memory; FreeType reads it while the face lives
    std::string family;
    FT_Face face = nullptr;
    // Pixel size last set on the FreeType face; 0 means none yet, and callers reject sizes below
    // 1, so it never matches a request.
    std::int32_t currentSize = 0;
};

// One answered findFace call, keyed by the name as asked for rather than the family found; `face`
// may be -1, so failed searches are remembered too.
struct Request
{
    char name[CFontDesc::kMaxNameLength + 1];
    std::int32_t style;
    std::int32_t face;
};

// Packs face, size and character into 16, 16 and 32 bits: face 2, size 12 and 'A' (0x41) give
// 0x0002000C00000041. Keys are distinct only while face and size fit in 16 bits.
std::uint64_t glyphKey(std::int32_t face, std::int32_t size, char32_t character)
{
    return (std::uint64_t(std::uint32_t(face) & 0xffffu) << 48) |
           (std::uint64_t(std::uint32_t(size) & 0xffffu) << 32) | std::uint64_t(character);
}

// Ignores case for ASCII letters only; other bytes must match exactly. The last test rejects
// prefixes, so "Arial" differs from "Arial Black".
bool sameName(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
    {
        char ca = *a >= 'A' && *a <= 'Z' ? char(*a - 'A' + 'a') : *a;
        char cb = *b >= 'A' && *b <= 'Z' ? char(*b - 'A' + 'a') : *b;
        if (ca != cb)
            return false;
    }
    return *a == *b;
}
} // namespace

struct CFontCache::Impl
{
    // Not recursive: public functions must not call one another while holding it, and match, open
    // and setSize expect it to be held already.
    std::mutex mutex;
    // FreeType's functions, looked up when the first face is opened; no face opens without them.
    const platform::FreeTypeFunctions* ft = nullptr;
    FT_Library library = nullptr;
    // The index is the face number handed out, so entries may only be appended.
    std::vector<std::unique_ptr<Face>> faces;
    std::vector<Request> requests;
    // Callers keep pointers to these values after the lock is released; a rehash does not move
    // them, but erasing would leave them dangling.
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    std::unordered_map<std::uint64_t, Metrics> metrics;

    // Asks the system for a font of `family` in `style`; answers the opened face or -1.
    std::int32_t match(const char* family, std::int32_t style)
    {
        platform::FontFile file;
        if (!platform::findFont(family, (style & kBoldFace) != 0, (style & kItalicFace) != 0, file))
            return -1;
        return open(std::move(file));
    }

    std::int32_t open(platform::FontFile file)
    {
        // Different names can lead to one file, which then shares a face. A font from memory has
        // no path to compare and gets a new entry.
        if (!file.path.empty())
        {
            for (std::size_t i = 0; i < faces.size(); ++i)
                if (faces[i]->path == file.path)
                    return std::int32_t(i);
        }
        if (!library)
        {
            ft = platform::freeType();
            if (!ft || ft->FT_Init_FreeType(&library) != 0)
                return -1;
        }
        auto entry = std::make_unique<Face>();
        entry->path = std::move(file.path);
        // The bytes must reach their final owner before FT_New_Memory_Face, which keeps pointing
        // into them instead of copying.
        entry->bytes = std::move(file.bytes);
        entry->family = std::move(file.family);
        const FT_Error error =
            entry->path.empty()
                ? ft->FT_New_Memory_Face(library, entry->bytes.data(), FT_Long(entry->bytes.size()),
                                         file.faceIndex, &entry->face)
                : ft->FT_New_Face(library, entry->path.c_str(), file.faceIndex, &entry->face);
        // A failed face is dropped before it enters the list, so every listed entry has a valid
        // handle for the destructor to close.
        if (error != 0)
            return -1;
        faces.push_back(std::move(entry));
        return std::int32_t(faces.size() - 1);
    }

    bool setSize(Face& face, std::int32_t size)
    {
        if (face.currentSize == size)
            return true;
        // Width 0 means the same as the height. The size is recorded only after success, so a
        // failed change is tried again.
        if (ft->FT_Set_Pixel_Sizes(face.face, 0, FT_UInt(size)) != 0)
            return false;
        face.currentSize = size;
        return true;
    }
};

CFontCache::CFontCache() : m_pImpl(new Impl) {}

CFontCache::~CFontCache()
{
    // Faces go before the library that owns them, and the Impl last, because faces opened from
    // memory still read its bytes.
    for (auto& face : m_pImpl->faces)
        m_pImpl->ft->FT_Done_Face(face->face);
    if (m_pImpl->library)
        m_pImpl->ft->FT_Done_FreeType(m_pImpl->library);
    delete m_pImpl;
}

CFontCache& CFontCache::instance()
{
    static CFontCache cache;
    return cache;
}

std::int32_t CFontCache::findFace(const CFontDesc& font)
{
    std::lock_guard<std::mutex> lock(m_pImpl->mutex);
    for (const Request& r : m_pImpl->requests)
        if (r.style == font.getStyle() && sameName(r.name, font.getName()))
            return r.face;
    // The fallbacks keep the requested style, so bold text stays a bold request under the
    // substitute family.
    std::int32_t face = m_pImpl->match(font.getName(), font.getStyle());
    if (face < 0)
        face = m_pImpl->match("Liberation Sans", font.getStyle());
    if (face < 0)
        face = m_pImpl->match("DejaVu Sans", font.getStyle());
    Request request{};
    // Copying the whole array is within bounds because CFontDesc holds the same size and
    // zero-fills the rest.
    std::memcpy(request.name, font.getName(), sizeof request.name);
    request.style = font.getStyle();
    request.face = face;
    m_pImpl->requests.push_back(request);
    return face;
}

bool CFontCache::getMetrics(std::int32_t face, std::int32_t pixelSize, Metrics& out)
{
    std::lock_guard<std::mutex> lock(m_pImpl->mutex);
    if (face < 0 || std::size_t(face) >= m_pImpl->faces.size() || pixelSize <= 0)
        return false;
    // Metrics have no character, so a constant fills that part; they live in their own map and
    // cannot collide with glyphs.
    const std::uint64_t key = glyphKey(face, pixelSize, 0xffffffffu);
    auto it = m_pImpl->metrics.find(key);
    if (it != m_pImpl->metrics.end())
    {
        out = it->second;
        return true;
    }
    Face& f = *m_pImpl->faces[std::size_t(face)];
    if (!m_pImpl->setSize(f, pixelSize))
        return false;
    Metrics m;
    // FreeType gives 1/64 pixels; adding 32 before the shift rounds to nearest, so 700 becomes 11.
    // The descender is normally negative and is negated first: -170 becomes 3.
    m.ascent = std::int32_t((f.face->size->metrics.ascender + 32) >> 6);
    m.descent = std::int32_t((-f.face->size->metrics.descender + 32) >> 6);
    m_pImpl->metrics.emplace(key, m);
    out = m;
    return true;
}

const CFontCache::Glyph* CFontCache::getGlyph(std::int32_t face, std::int32_t pixelSize,
                                              char32_t character)
{
    std::lock_guard<std::mutex> lock(m_pImpl->mutex);
    if (face < 0 || std::size_t(face) >= m_pImpl->faces.size() || pixelSize <= 0)
        return nullptr;
    const std::uint64_t key = glyphKey(face, pixelSize, character);
    auto it = m_pImpl->glyphs.find(key);
    if (it != m_pImpl->glyphs.end())
        return &it->second;
    // Starts empty and is cached even if sizing or loading fails, so that character then draws
    // nothing, advances by 0 and is not tried again.
    Glyph glyph;
    Face& f = *m_pImpl->faces[std::size_t(face)];
    if (m_pImpl->setSize(f, pixelSize) &&
        m_pImpl->ft->FT_Load_Char(f.face, FT_ULong(character),
                                  FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0)
    {
        // The face has a single slot that the next load overwrites, so everything needed is copied
        // out while the lock is held.
        const FT_GlyphSlot slot = f.face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.advance = std::int32_t((slot->advance.x + 32) >> 6);
        // Only 8-bit grey bitmaps are copied. Others, and glyphs without pixels such as a space,
        // keep their advance but have zero width and rows.
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer)
        {
            glyph.width = std::int32_t(bitmap.width);
            glyph.rows = std::int32_t(bitmap.rows);
            glyph.coverage.resize(std::size_t(glyph.width) * glyph.rows);
            // Source rows are `pitch` bytes apart and may be padded, while coverage is packed:
            // with width 5 and pitch 8, row 2 moves from offset 16 to 10.
            for (std::int32_t y = 0; y < glyph.rows; ++y)
                std::memcpy(glyph.coverage.data() + std::size_t(y) * glyph.width,
                            bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch,
                            std::size_t(glyph.width));
        }
    }
    return &m_pImpl->glyphs.emplace(key, std::move(glyph)).first->second;
}

// Empty for an unknown number and also for a font opened from memory. Returns a copy, so the
// caller needs no lock.
std::string CFontCache::getFacePath(std::int32_t face)
{
    std::lock_guard<std::mutex> lock(m_pImpl->mutex);
    if (face < 0 || std::size_t(face) >= m_pImpl->faces.size())
        return {};
    return m_pImpl->faces[std::size_t(face)]->path;
}

std::string CFontCache::getFaceFamily(std::int32_t face)
{
    std::lock_guard<std::mutex> lock(m_pImpl->mutex);
    if (face < 0 || std::size_t(face) >= m_pImpl->faces.size())
        return {};
    return m_pImpl->faces[std::size_t(face)]->family;
}

// Counts distinct opened faces, not requests: names that resolve to one file count once, and
// failed searches add nothing.
std::int32_t CFontCache::getOpenedFaceCount()
{
    std::lock_guard<std::mutex> lock(m_pImpl->mutex);
    return std::int32_t(m_pImpl->faces.size());
}
