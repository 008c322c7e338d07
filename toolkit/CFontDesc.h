// A font: a face name, a size in pixels and style bits. Faces are found through the system's
// font lookup ("Arial" and "Tahoma" fall back to Liberation Sans, then DejaVu Sans) and loaded
// once.
#pragma once

#include "toolkit/ToolkitTypes.h"

#include <cstddef>
#include <cstdint>

class CFontDesc
{
public:
    static constexpr std::size_t kMaxNameLength = 63;

    constexpr CFontDesc() : CFontDesc("Arial", 12) {}
    // `size` is in pixels; text longer than kMaxNameLength is cut.
    constexpr CFontDesc(const char* name, std::int32_t size, std::int32_t style = kNormalFace)
        : m_nSize(size), m_nStyle(style)
    {
        setName(name);
    }

    constexpr const char* getName() const { return m_name; }
    constexpr std::int32_t getSize() const { return m_nSize; }
    constexpr std::int32_t getStyle() const { return m_nStyle; }
    constexpr void setSize(std::int32_t size) { m_nSize = size; }
    constexpr void setStyle(std::int32_t style) { m_nStyle = style; }
    constexpr void setName(const char* name)
    {
        std::size_t n = 0;
        for (; name && name[n] && n < kMaxNameLength; ++n)
            m_name[n] = name[n];
        for (; n <= kMaxNameLength; ++n)
            m_name[n] = 0;
    }

    bool operator==(const CFontDesc& other) const;

    // Points to pixels at 96 dots per inch, rounded: 9 pt is 12 px.
    static constexpr std::int32_t pointsToPixels(std::int32_t points)
    {
        return (points * 96 + 36) / 72;
    }

    // The standard fonts: "Arial" at 12 pt (system, normal), 18 (very big), 14 (big), 11 (small),
    // 10 (smaller), 9 pt (very small) and "Symbol" at 12 pt; an unknown id gives kSystemFont's.
    static const CFontDesc& getStandardFont(CFont id);

private:
    char m_name[kMaxNameLength + 1] = {};
    std::int32_t m_nSize;
    std::int32_t m_nStyle;
};
