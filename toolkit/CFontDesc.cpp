/*
 * Compares font descriptions by value and hands out shared standard fonts by id, building their
 * table on the first request.
 */
#include "toolkit/CFontDesc.h"

#include <cstring>

bool CFontDesc::operator==(const CFontDesc& other) const
{
    return m_nSize == other.m_nSize && m_nStyle == other.m_nStyle &&
           std::strcmp(m_name, other.m_name) == 0;
}

const CFontDesc& CFontDesc::getStandardFont(CFont id)
{
    // The id is the index, so the entries must keep the order of the CFont values. Sizes round to
    // whole pixels: 11 pt gives (1056 + 36) / 72, which is 15.
    static const CFontDesc fonts[kNumStandardFonts] = {
        CFontDesc("Arial", pointsToPixels(12)),  // kSystemFont
        CFontDesc("Arial", pointsToPixels(18)),  // kNormalFontVeryBig
        CFontDesc("Arial", pointsToPixels(14)),  // kNormalFontBig
        CFontDesc("Arial", pointsToPixels(12)),  // kNormalFont
        CFontDesc("Arial", pointsToPixels(11)),  // kNormalFontSmall
        CFontDesc("Arial", pointsToPixels(10)),  // kNormalFontSmaller
        CFontDesc("Arial", pointsToPixels(9)),   // kNormalFontVerySmall
        CFontDesc("Symbol", pointsToPixels(12)), // kSymbolFont
    };
    if (id < 0 || id >= kNumStandardFonts)
        return fonts[kSystemFont];
    return fonts[id];
}
