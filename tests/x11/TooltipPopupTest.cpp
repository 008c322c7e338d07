// Tooltips of the live window show in a popup of their own after the delay, whole on the screen
// even where the editor sits at the screen's corner, and go on leaving or clicking.
#include "X11Fixture.h"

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
            const Geometry found{geometry->x, geometry->y, geometry->width, geometry->height};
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

} // namespace
} // namespace x11test
