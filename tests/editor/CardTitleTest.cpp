// The painted panel: every card's title keeps two clear pixels or more between its letters and
// the card's edge, above and at both sides.
#include "EditorFixture.h"

#include "toolkit/CCanvas.h"

#include <cstdlib>

using namespace editortest;

namespace
{
// A card of the background picture: its outer left and right columns and its top row (where
// its edge line runs), and a point of its plain face.
struct Card
{
    const char* title;
    int left;
    int right;
    int top;
    CPoint face;
};

bool differs(CColor a, CColor b)
{
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) > 60;
}
} // namespace

TEST_F(EditorTest, CardTitlesKeepClearOfTheirCardsEdges)
{
    const Card cards[] = {
        {"WET", 126, 185, 25, CPoint(129, 37)},
        {"LFO SHAPE", 4, 122, 190, CPoint(7, 204)},
        {"DEFAULTS", 126, 185, 190, CPoint(129, 204)},
    };
    const CCanvas& canvas = open()->getCanvas();
    m_pEditor->idle();
    for (const Card& card : cards)
    {
        SCOPED_TRACE(card.title);
        const CColor face = canvas.getPixel(int(card.face.x), int(card.face.y));
        // The letters' columns, in rows below the rounded corners, where the side edges run
        // straight down the outer columns.
        int inkLeft = card.right;
        int inkRight = card.left;
        for (int y = card.top + 5; y < card.top + 11; ++y)
            for (int x = card.left + 1; x < card.right - 1; ++x)
                if (differs(canvas.getPixel(x, y), face))
                {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
        ASSERT_LT(inkLeft, inkRight) << "no title found";
        EXPECT_GE(inkLeft - card.left - 1, 2) << "clear columns at the left";
        EXPECT_GE(card.right - 2 - inkRight, 2) << "clear columns at the right";
        // The letters' first row, looked for between the corners.
        int inkTop = card.top + 11;
        for (int y = card.top + 1; y < inkTop; ++y)
            for (int x = inkLeft + 1; x < inkRight; ++x)
                if (differs(canvas.getPixel(x, y), face))
                    inkTop = std::min(inkTop, y);
        EXPECT_GE(inkTop - card.top - 1, 2) << "clear rows above";
    }
}
