// The process's fonts: faces found through the system's font lookup and opened with FreeType
// once each, and rendered glyphs kept by face, pixel size and character, so that drawing text
// loads nothing after its first use. Safe to use from several threads.
#pragma once

#include "toolkit/CFontDesc.h"

#include <cstdint>
#include <string>
#include <vector>

class CFontCache
{
public:
    struct Glyph
    {
        std::int32_t left = 0;  // from the pen position to the bitmap's left edge
        std::int32_t top = 0;   // from the baseline up to the bitmap's top row
        std::int32_t width = 0; // bitmap size in pixels
        std::int32_t rows = 0;
        std::int32_t advance = 0;           // pen movement in pixels
        std::vector<std::uint8_t> coverage; // rows × width, 0 to 255
    };
    struct Metrics
    {
        std::int32_t ascent = 0;  // pixels above the baseline
        std::int32_t descent = 0; // pixels below the baseline (positive)
    };

    static CFontCache& instance();

    // The face for a font's name and style, -1 when no face at all can be found. A name that
    // the system cannot match falls back to Liberation Sans, then DejaVu Sans.
    std::int32_t findFace(const CFontDesc& font);
    // Line metrics of a face at a pixel size; false for an unknown face.
    bool getMetrics(std::int32_t face, std::int32_t pixelSize, Metrics& out);
    // A rendered glyph (a blank one for characters the face lacks); null for an unknown face.
    // The glyph stays valid for the life of the process.
    const Glyph* getGlyph(std::int32_t face, std::int32_t pixelSize, char32_t character);

    // Test hooks: the file and family of a face, and how many faces have been opened.
    std::string getFacePath(std::int32_t face);
    std::string getFaceFamily(std::int32_t face);
    std::int32_t getOpenedFaceCount();

    CFontCache(const CFontCache&) = delete;
    CFontCache& operator=(const CFontCache&) = delete;

private:
    CFontCache();
    ~CFontCache();

    struct Impl;
    Impl* m_pImpl;
};
