// The product's editor on a Win32 window of the test's own, as a Windows host gives it: the
// child window shows the frame's canvas pixel for pixel outside the native buttons, which are
// real BUTTON windows that Windows draws, and a click on a shape button reaches parameter 0.
#include "editor/CEditorBasis.h"
#include "module/ProductWiring.h"
#include "plugin/UnduloParameters.h"
#include "tests/support/CanvasPixels.h"
#include "toolkit/CCanvas.h"
#include "toolkit/CFrame.h"
#include "toolkit/CFrameWindow.h"
#include "vst/ERect.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace
{
intptr_t quietHost(AEffect*, std::int32_t opcode, std::int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The host's window: a plain top-level window.
HWND makeHostWindow()
{
    static const ATOM registered = []
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"UnduloTestHostWindow";
        return ::RegisterClassW(&windowClass);
    }();
    (void)registered;
    HWND window =
        ::CreateWindowExW(0, L"UnduloTestHostWindow", L"test host", WS_OVERLAPPEDWINDOW, 0, 0, 400,
                          400, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

void pumpMessages()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

// The windows that common-control tooltips of this thread are registered for.
std::set<HWND> windowsWithTooltips()
{
    std::set<HWND> tools;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL
        {
            wchar_t name[64] = {};
            ::GetClassNameW(window, name, 64);
            if (std::wstring(name) != TOOLTIPS_CLASSW)
                return TRUE;
            const LRESULT count = ::SendMessageW(window, TTM_GETTOOLCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i)
            {
                TOOLINFOW tool{};
                tool.cbSize = sizeof tool;
                if (::SendMessageW(window, TTM_ENUMTOOLSW, WPARAM(i), LPARAM(&tool)))
                    reinterpret_cast<std::set<HWND>*>(found)->insert(tool.hwnd);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tools));
    return tools;
}

// A width × height area of a device context from (left, top), as RGB.
std::vector<std::uint8_t> readRgb(HDC source, int left, int top, int width, int height)
{
    HDC memory = ::CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, source, left, top, SRCCOPY);
    ::GdiFlush();
    std::vector<std::uint8_t> rgb;
    const auto* pixels = static_cast<const std::uint8_t*>(bits);
    for (int i = 0; i < width * height; ++i)
        rgb.insert(rgb.end(), {pixels[4 * i + 2], pixels[4 * i + 1], pixels[4 * i]});
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    return rgb;
}

// The colour that most pixels of `place` have in a width-wide RGB picture, as 0xRRGGBB.
std::uint32_t commonestColour(const std::vector<std::uint8_t>& rgb, int width, const RECT& place)
{
    std::map<std::uint32_t, int> counts;
    for (LONG y = place.top; y < place.bottom; ++y)
        for (LONG x = place.left; x < place.right; ++x)
        {
            const std::uint8_t* pixel = rgb.data() + (std::size_t(y) * width + x) * 3;
            ++counts[std::uint32_t(pixel[0]) << 16 | std::uint32_t(pixel[1]) << 8 | pixel[2]];
        }
    std::uint32_t commonest = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most)
        {
            commonest = colour;
            most = count;
        }
    return commonest;
}

class EditorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hostWindow = makeHostWindow();
        ASSERT_NE(m_hostWindow, nullptr);
        m_pPlugin = std::make_unique<UnduloPlugIn>(quietHost, makeUnduloEditor);
        m_pPlugin->setup();
        m_pEditor = dynamic_cast<CEditorBasis*>(m_pPlugin->getEditor());
        ASSERT_NE(m_pEditor, nullptr);
        ASSERT_TRUE(m_pEditor->open(m_hostWindow));
        ASSERT_NE(m_pEditor->getFrame(), nullptr);
        ASSERT_NE(m_pEditor->getFrame()->getPlatformWindow(), nullptr);
        m_child =
            reinterpret_cast<HWND>(m_pEditor->getFrame()->getPlatformWindow()->getNativeHandle());
    }
    void TearDown() override
    {
        if (m_pEditor && m_pEditor->getFrame())
            m_pEditor->close();
        m_pPlugin.reset();
        if (m_hostWindow)
            ::DestroyWindow(m_hostWindow);
    }

    void idle()
    {
        pumpMessages();
        m_pEditor->idle();
    }

    // What the child window shows, read back through its device context, as RGB.
    std::vector<std::uint8_t> windowRgb(int width, int height) const
    {
        HDC window = ::GetDC(m_child);
        std::vector<std::uint8_t> rgb = readRgb(window, 0, 0, width, height);
        ::ReleaseDC(m_child, window);
        return rgb;
    }

    // What the screen shows of the child window, its native buttons included, as RGB.
    std::vector<std::uint8_t> screenRgb(int width, int height) const
    {
        POINT origin{0, 0};
        ::ClientToScreen(m_child, &origin);
        HDC screen = ::GetDC(nullptr);
        std::vector<std::uint8_t> rgb = readRgb(screen, origin.x, origin.y, width, height);
        ::ReleaseDC(nullptr, screen);
        return rgb;
    }

    std::vector<std::uint8_t> canvasRgb() const
    {
        return testhost::canvasRgb(m_pEditor->getFrame()->getCanvas());
    }

    // The native buttons on the editor's window.
    std::vector<HWND> buttons() const
    {
        std::vector<HWND> found;
        for (HWND button = ::FindWindowExW(m_child, nullptr, L"Button", nullptr); button;
             button = ::FindWindowExW(m_child, button, L"Button", nullptr))
            found.push_back(button);
        return found;
    }

    // A native button's rectangle in the child window's coordinates.
    RECT placeOf(HWND button) const
    {
        RECT place{};
        ::GetWindowRect(button, &place);
        ::MapWindowPoints(nullptr, m_child, reinterpret_cast<POINT*>(&place), 2);
        return place;
    }

    // RGB of the window and the canvas with the native buttons' places blanked in both.
    void blankButtons(std::vector<std::uint8_t>& rgb, int width) const
    {
        for (HWND button : buttons())
        {
            const RECT place = placeOf(button);
            for (LONG y = place.top; y < place.bottom; ++y)
                for (LONG x = place.left; x < place.right; ++x)
                    for (int c = 0; c < 3; ++c)
                        rgb[(std::size_t(y) * width + x) * 3 + c] = 0;
        }
    }

    // The window catches up with the canvas within a few idles.
    ::testing::AssertionResult windowShowsCanvas()
    {
        const CCanvas& canvas = m_pEditor->getFrame()->getCanvas();
        std::vector<std::uint8_t> shown;
        std::vector<std::uint8_t> expected;
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            idle();
            shown = windowRgb(canvas.getWidth(), canvas.getHeight());
            expected = canvasRgb();
            blankButtons(shown, canvas.getWidth());
            blankButtons(expected, canvas.getWidth());
            if (shown == expected)
                return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::size_t differing = 0;
        for (std::size_t i = 0; i < expected.size() && i < shown.size(); ++i)
            differing += expected[i] != shown[i];
        return ::testing::AssertionFailure()
               << differing << " of " << expected.size() << " bytes differ";
    }

    HWND m_hostWindow = nullptr;
    HWND m_child = nullptr;
    std::unique_ptr<UnduloPlugIn> m_pPlugin;
    CEditorBasis* m_pEditor = nullptr;
};
} // namespace

TEST_F(EditorWindowTest, ChildOfTheHostWindowShowsTheCanvas)
{
    EXPECT_EQ(::GetParent(m_child), m_hostWindow);
    RECT client{};
    ::GetClientRect(m_child, &client);
    const CCanvas& canvas = m_pEditor->getFrame()->getCanvas();
    EXPECT_EQ(client.right, canvas.getWidth());
    EXPECT_EQ(client.bottom, canvas.getHeight());
    EXPECT_TRUE(windowShowsCanvas());
    // A change from the host reaches the window through the editor's idle.
    m_pPlugin->setParameterAutomated(kParamDelay, 0.1f);
    EXPECT_TRUE(windowShowsCanvas());
}

TEST_F(EditorWindowTest, ShapeAndResetButtonsAreBUTTONWindowsWithFontAndTooltip)
{
    const struct
    {
        const wchar_t* caption;
        LONG_PTR type;
    } expected[] = {{L"Sine", BS_RADIOBUTTON},
                    {L"Square", BS_RADIOBUTTON},
                    {L"Triangle", BS_RADIOBUTTON},
                    {L"Reset", BS_PUSHBUTTON}};
    const std::set<HWND> tooltips = windowsWithTooltips();
    for (const auto& e : expected)
    {
        HWND button = ::FindWindowExW(m_child, nullptr, L"Button", e.caption);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(::GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK, e.type);
        EXPECT_NE(::SendMessageW(button, WM_GETFONT, 0, 0), 0);
        // Every button of the description has a tooltip text: a tooltips_class32 tool.
        EXPECT_EQ(tooltips.count(button), 1u);
    }
    // The current shape shows as the checked radio button.
    EXPECT_EQ(
        ::SendMessageW(::FindWindowExW(m_child, nullptr, L"Button", L"Sine"), BM_GETCHECK, 0, 0),
        BST_CHECKED);
}

TEST_F(EditorWindowTest, ClickOnAShapeButtonReachesParameterZero)
{
    HWND triangle = ::FindWindowExW(m_child, nullptr, L"Button", L"Triangle");
    ASSERT_NE(triangle, nullptr);
    ASSERT_FLOAT_EQ(m_pPlugin->getParameter(kParamLfoShape), 0.0f);
    // The click as the system makes it: the button tells its parent with WM_COMMAND.
    ::SendMessageW(triangle, BM_CLICK, 0, 0);
    for (int attempt = 0; attempt < 20 && m_pPlugin->getParameter(kParamLfoShape) == 0.0f;
         ++attempt)
        idle();
    EXPECT_FLOAT_EQ(m_pPlugin->getParameter(kParamLfoShape), 1.0f);
    EXPECT_EQ(::SendMessageW(triangle, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(windowShowsCanvas());
}

TEST_F(EditorWindowTest, TypingIntoTheDelayBoxSetsTheDelay)
{
    // "EditDelay" of the description: 7, 87, 51 × 14.
    const LPARAM at = MAKELPARAM(7 + 25, 87 + 7);
    ::PostMessageW(m_child, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(m_child, WM_LBUTTONUP, 0, at);
    idle();
    // The keys as the system sends them: the key, its character, the release.
    ::PostMessageW(m_child, WM_KEYDOWN, '5', 0);
    ::PostMessageW(m_child, WM_CHAR, '5', 0);
    ::PostMessageW(m_child, WM_KEYUP, '5', 0xC0000000);
    ::PostMessageW(m_child, WM_KEYDOWN, VK_RETURN, 0);
    ::PostMessageW(m_child, WM_KEYUP, VK_RETURN, 0xC0000000);
    for (int attempt = 0; attempt < 5; ++attempt)
        idle();
    EXPECT_NEAR(m_pPlugin->getParameter(kParamDelay) * 24.9f, 5.0f, 1e-4f);
}

// The toolkit's own tooltips (those of the drawn controls) show in a popup of the editor's
// after the mouse has rested, and go when it leaves.
TEST_F(EditorWindowTest, RestingOnAKnobShowsItsTooltipPopupAndLeavingHidesIt)
{
    auto shownPopup = []
    {
        HWND popup = ::FindWindowW(L"UnduloEditorTooltip", nullptr);
        return popup && ::IsWindowVisible(popup);
    };
    // "KnobDelay" of the description: 9, 36, 49 × 49.
    ::PostMessageW(m_child, WM_MOUSEMOVE, 0, MAKELPARAM(9 + 24, 36 + 24));
    idle();
    EXPECT_FALSE(shownPopup()) << "before the delay";
    for (int attempt = 0; attempt < 300 && !shownPopup(); ++attempt)
    {
        idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(shownPopup());
    ::PostMessageW(m_child, WM_MOUSELEAVE, 0, 0);
    for (int attempt = 0; attempt < 50 && shownPopup(); ++attempt)
        idle();
    EXPECT_FALSE(shownPopup());
}

// The radio buttons' captions sit on the panel's own colour, not on a band of the system's.
TEST_F(EditorWindowTest, RadioButtonsShowThePanelsColourAroundTheirCaptions)
{
    ASSERT_TRUE(windowShowsCanvas());
    const CCanvas& canvas = m_pEditor->getFrame()->getCanvas();
    const int width = canvas.getWidth();
    const std::vector<std::uint8_t> expected = canvasRgb();
    for (const wchar_t* caption : {L"Sine", L"Square", L"Triangle"})
    {
        HWND button = ::FindWindowExW(m_child, nullptr, L"Button", caption);
        ASSERT_NE(button, nullptr);
        const RECT place = placeOf(button);
        std::vector<std::uint8_t> shown;
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            idle();
            shown = screenRgb(width, canvas.getHeight());
            if (commonestColour(shown, width, place) == commonestColour(expected, width, place))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(commonestColour(shown, width, place), commonestColour(expected, width, place))
            << "behind the radio button of " << place.left << ", " << place.top;
    }
}
