// Tooltips of the live window show in a popup of their own after the delay, whole on the screen
// even where the editor sits at the screen's corner, with a line feed of the text as a new line,
// and go on leaving or clicking.
#include "X11Fixture.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace x11test
{
namespace
{
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

struct Geometry
{
    int x, y, width, height;
    xcb_window_t window;
};

class TooltipPopupTest : public X11Test
{
protected:
    // The shown override-redirect window on the screen (the tooltip), if any.
    std::optional<Geometry> shownPopup()
    {
        xcb_connection_t* c = m_pDisplay->connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        for (xcb_window_t window : m_pDisplay->childrenOf(root))
        {
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
            const bool popup = attributes && attributes->override_redirect &&
                               attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!popup)
                continue;
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
            if (!geometry)
                continue;
            const Geometry found{geometry->x, geometry->y, geometry->width, geometry->height,
                                 window};
            std::free(geometry);
            return found;
        }
        return std::nullopt;
    }
};

TEST_F(TooltipPopupTest, ShowsWholeAtTheScreensCornerAndHidesOnLeaveAndClick)
{
    LoadedEffect effect;
    const int left = kScreenWidth - effect.editorWidth();
    const int top = kScreenHeight - effect.editorHeight();
    ASSERT_TRUE(effect.openEditor(
        m_pDisplay->makeHostWindow(left, top, effect.editorWidth(), effect.editorHeight())));
    settle(effect);

    const ControlPlace reset = placeOf("Reset");
    m_pDisplay->moveTo(left + reset.centreX(), top + reset.centreY());
    settle(effect);
    EXPECT_FALSE(shownPopup()) << "before the delay";
    ASSERT_TRUE(idleUntil(effect, [this] { return shownPopup().has_value(); }));
    const Geometry tip = *shownPopup();
    EXPECT_GE(tip.x, 0);
    EXPECT_GE(tip.y, 0);
    EXPECT_LE(tip.x + tip.width, kScreenWidth);
    EXPECT_LE(tip.y + tip.height, kScreenHeight);
    EXPECT_GT(tip.width, 40);

    // Out of the window: gone.
    m_pDisplay->moveTo(10, 10);
    EXPECT_TRUE(idleUntil(effect, [this] { return !shownPopup().has_value(); }));

    // Back, shown again, and a click takes it away.
    m_pDisplay->moveTo(left + reset.centreX(), top + reset.centreY());
    ASSERT_TRUE(idleUntil(effect, [this] { return shownPopup().has_value(); }));
    m_pDisplay->button(1, true);
    m_pDisplay->button(1, false);
    EXPECT_TRUE(idleUntil(effect, [this] { return !shownPopup().has_value(); }));

    // Closing takes the popup with the window.
    const ControlPlace wet = placeOf("FaderWet");
    m_pDisplay->moveTo(left + wet.centreX(), top + wet.centreY());
    ASSERT_TRUE(idleUntil(effect, [this] { return shownPopup().has_value(); }));
    effect.closeEditor();
    m_pDisplay->sync();
    EXPECT_FALSE(shownPopup());
}

// The columns of the popup's dark text in rows top..bottom, its one-pixel border left out.
struct InkSpan
{
    int left = -1;
    int right = -1;
};

InkSpan inkIn(const std::vector<std::uint8_t>& rgb, const Geometry& tip, int top, int bottom)
{
    InkSpan ink;
    for (int y = top; y < bottom; ++y)
        for (int x = 1; x < tip.width - 1; ++x)
        {
            const std::uint8_t* pixel = rgb.data() + (std::size_t(y) * tip.width + x) * 3;
            if (pixel[0] > 160 || pixel[2] > 160) // the light box and the text's light edges
                continue;
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x + 1);
        }
    return ink;
}

TEST_F(TooltipPopupTest, ALineFeedInTheTextShowsAsASecondLine)
{
    LoadedEffect effect;
    ASSERT_TRUE(effect.openEditor(
        m_pDisplay->makeHostWindow(0, 0, effect.editorWidth(), effect.editorHeight())));
    settle(effect);
    const auto tipOver = [&](const char* name)
    {
        m_pDisplay->moveTo(10, kScreenHeight - 10); // off the window: the last tip goes
        EXPECT_TRUE(idleUntil(effect, [this] { return !shownPopup().has_value(); }));
        const ControlPlace place = placeOf(name);
        m_pDisplay->moveTo(place.centreX(), place.centreY());
        EXPECT_TRUE(idleUntil(effect, [this] { return shownPopup().has_value(); })) << name;
        return shownPopup().value_or(Geometry{});
    };
    const Geometry oneLine = tipOver("Reset");
    // "Rate: speed of the sweep, 0 to 10 Hz\nFine at the low end, coarse at the top"
    const Geometry twoLines = tipOver("KnobLfoRate");
    const int lineHeight = twoLines.height - oneLine.height;
    EXPECT_GT(lineHeight, 6);

    const std::vector<std::uint8_t> rgb =
        m_pDisplay->readPixels(twoLines.window, twoLines.width, twoLines.height);
    ASSERT_EQ(rgb.size(), std::size_t(twoLines.width) * twoLines.height * 3);
    const InkSpan first = inkIn(rgb, twoLines, 1, twoLines.height / 2);
    const InkSpan second = inkIn(rgb, twoLines, twoLines.height / 2, twoLines.height - 1);
    ASSERT_GE(first.left, 0);
    ASSERT_GE(second.left, 0);
    // Both lines start at the left padding, and each fills most of the box's width.
    EXPECT_LE(std::abs(first.left - second.left), 1);
    EXPECT_LT(first.left, 8);
    EXPECT_GT(first.right, twoLines.width * 3 / 4);
    EXPECT_GT(second.right, twoLines.width * 3 / 4);
}

} // namespace
} // namespace x11test
