// Native buttons on Windows: "BUTTON" child windows of the editor's window, with a
// "tooltips_class32" tooltip from the common controls. A click reaches the parent window as
// WM_COMMAND (id, BN_CLICKED), which the editor window hands on (Win32ChildWindow.cpp): to the
// button's command sink when it has one, else to the frame's native-message hook.
#include "platform/NativeButton.h"

#include "platform/CodePage.h"
#include "platform/win32/NativeButtonWindow.h"

#include <windows.h>

#include <commctrl.h>
#include <shlwapi.h>

#include <vector>

namespace platform
{
namespace
{
// Window property that leads from a button's HWND back to its C++ object: set once the window
// exists, read by deliverToNativeButton, removed before the window is destroyed.
constexpr wchar_t kButtonProperty[] = L"UnduloNativeButton";

// The tool record's size that the loaded common controls take: the newest form from version 6
// on, the one before it below (0: none loaded, no tooltips).
UINT toolInfoSize()
{
    // Finds the DLL only if it is already loaded and takes no reference, so there is nothing to
    // free.
    HMODULE controls = ::GetModuleHandleW(L"comctl32.dll");
    if (!controls)
        return 0;
    auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(
        reinterpret_cast<void*>(::GetProcAddress(controls, "DllGetVersion")));
    DLLVERSIONINFO version{};
    version.cbSize = sizeof version;
    if (!getVersion || FAILED(getVersion(&version)))
        return 0;
    // Older common controls refuse a tool record larger than the one they know: version 5.82 gets
    // the V2 size, version 6 the full TOOLINFOW.
    return version.dwMajorVersion >= 6 ? sizeof(TOOLINFOW) : TTTOOLINFOW_V2_SIZE;
}

DWORD windowStyle(std::int32_t style)
{
    // Check boxes and radio buttons use the non-automatic styles: a click only sends the
    // notification, and the mark changes when setCheck is called.
    switch (style)
    {
    case kNativeCheckBox:
        return WS_CHILD | WS_VISIBLE | BS_CHECKBOX;
    case kNativeRadioButton:
        return WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON;
    default:
        return WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON; // push and kick buttons
    }
}

// Owns the button window, its tooltip window and its font. The constructor cannot report failure,
// so createNativeButton must ask isCreated before handing the object out; the other methods take
// m_button as valid.
class CWin32NativeButton final : public INativeButton
{
public:
    CWin32NativeButton(const NativeButtonProperties& properties, HWND parent)
        : m_nStyle(properties.nStyle), m_nId(properties.nId), m_caption(properties.caption),
          m_commandSink(properties.commandSink)
    {
        HINSTANCE instance =
            reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE));
        // For a child window the menu argument carries the control's id, which comes back in
        // WM_COMMAND when the button is clicked.
        m_button = ::CreateWindowExA(
            0, "BUTTON", m_caption.c_str(), windowStyle(properties.nStyle), properties.nLeft,
            properties.nTop, properties.nWidth, properties.nHeight, parent,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(properties.nId)), instance, nullptr);
        if (m_button)
        {
            ::SetPropW(m_button, kButtonProperty, this);
            setFont(properties.fontName.c_str(), properties.nFontHeight, 0);
        }
    }

    ~CWin32NativeButton() override
    {
        // The tooltip goes first, since its tool refers to the button; the font goes last, since
        // the button uses it until destroyed and never frees it itself.
        if (m_tooltip)
            ::DestroyWindow(m_tooltip);
        if (m_button)
        {
            ::RemovePropW(m_button, kButtonProperty);
            ::DestroyWindow(m_button);
        }
        if (m_font)
            ::DeleteObject(m_font);
    }

    bool isCreated() const { return m_button != nullptr; }
    const NativeCommandSink& commandSink() const { return m_commandSink; }

    std::int32_t getStyle() const override { return m_nStyle; }
    std::int32_t getId() const override { return m_nId; }
    const std::string& getCaption() const override { return m_caption; }

    void setVisible(bool visible) override { ::ShowWindow(m_button, visible ? SW_SHOW : SW_HIDE); }
    bool isVisible() const override
    {
        // Reads the button's own style bit: IsWindowVisible would also answer false whenever a
        // parent is hidden.
        return (::GetWindowLongPtrW(m_button, GWL_STYLE) & WS_VISIBLE) != 0;
    }
    void setState(bool pushed) override
    {
        ::SendMessageW(m_button, BM_SETSTATE, pushed ? TRUE : FALSE, 0);
    }
    bool getState() const override
    {
        // BM_GETSTATE answers a set of flags (check, focus, pushed), so the pushed bit is masked
        // out.
        return (::SendMessageW(m_button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
    }
    void setCheck(bool checked) override
    {
        ::SendMessageW(m_button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    bool getCheck() const override
    {
        return ::SendMessageW(m_button, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    void setEnabled(bool enabled) override { ::EnableWindow(m_button, enabled ? TRUE : FALSE); }
    bool isEnabled() const override { return ::IsWindowEnabled(m_button) != 0; }

    // Weight 400, the default character set, nothing else asked for.
    void setFont(const char* faceName, std::int32_t height, std::int32_t width) override
    {
        LOGFONTW font{};
        font.lfHeight = height;
        font.lfWidth = width;
        font.lfWeight = FW_NORMAL;
        font.lfCharSet = DEFAULT_CHARSET;
        utf8ToUtf16(faceName ? faceName : "", reinterpret_cast<char16_t*>(font.lfFaceName),
                    LF_FACESIZE);
        // The new font is made before anything changes: on failure the button keeps its old font,
        // and the recorded name and height still match it.
        HFONT created = ::CreateFontIndirectW(&font);
        if (!created)
            return;
        ::SendMessageW(m_button, WM_SETFONT, reinterpret_cast<WPARAM>(created), TRUE);
        // Deleted only now that the button has switched to the new font; on the first call there
        // is none.
        if (m_font)
            ::DeleteObject(m_font);
        m_font = created;
        m_fontName = faceName ? faceName : "";
        m_nFontHeight = height;
    }
    const std::string& getFontName() const override { return m_fontName; }
    std::int32_t getFontHeight() const override { return m_nFontHeight; }

    bool setTooltip(const char* text) override
    {
        // A tooltip is never edited in place: each call drops the old one and builds another if
        // there is text.
        if (m_tooltip)
        {
            ::DestroyWindow(m_tooltip);
            m_tooltip = nullptr;
        }
        m_tooltipText = text ? text : "";
        // Null or empty text just removes the tooltip, which counts as success.
        if (m_tooltipText.empty())
            return true;
        // Registers the tooltip window class once per process, on the first tooltip that has text.
        static const bool initialised = []
        {
            INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
            return ::InitCommonControlsEx(&controls) != FALSE;
        }();
        (void)initialised;
        // Room for 511 UTF-16 units and the terminator; longer text is cut there, without
        // splitting a surrogate pair.
        std::vector<char16_t> wide(512);
        utf8ToUtf16(m_tooltipText.c_str(), wide.data(), wide.size());
        HINSTANCE instance =
            reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(m_button, GWLP_HINSTANCE));
        m_tooltip =
            ::CreateWindowExW(0, TOOLTIPS_CLASSW, L"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
        if (!m_tooltip)
            return false;
        TOOLINFOW tool{};
        tool.cbSize = toolInfoSize();
        // The tooltip subclasses the button to see its mouse messages, so nobody has to relay
        // them.
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = m_button;
        tool.uId = 0;
        // In the client coordinates of the button, as the tool is a rectangle and not a whole
        // window (no TTF_IDISHWND).
        tool.rect = RECT{0, 0, 100, 100};
        tool.hinst = instance;
        tool.lpszText = reinterpret_cast<LPWSTR>(wide.data());
        // Size 0 means no usable common controls. The window is destroyed on failure, so m_tooltip
        // is non-null only while it holds a registered tool.
        if (tool.cbSize == 0 ||
            !::SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)))
        {
            ::DestroyWindow(m_tooltip);
            m_tooltip = nullptr;
            return false;
        }
        return true;
    }
    const std::string& getTooltip() const override { return m_tooltipText; }

    void releaseFocus() override
    {
        // Focus held by another window is left alone.
        if (::GetFocus() == m_button)
            ::SetFocus(nullptr);
    }
    void redraw() override
    {
        ::InvalidateRect(m_button, nullptr, TRUE);
        ::UpdateWindow(m_button);
    }

private:
    std::int32_t m_nStyle;
    std::int32_t m_nId;
    std::string m_caption;
    NativeCommandSink m_commandSink;
    HWND m_button = nullptr;
    HWND m_tooltip = nullptr;
    HFONT m_font = nullptr;
    std::string m_fontName;
    std::int32_t m_nFontHeight = 0;
    std::string m_tooltipText;
};
} // namespace

// Runs the sink synchronously on the calling thread; for a plain click on button 7 it receives (7,
// BN_CLICKED).
bool deliverToNativeButton(void* button, std::int32_t id, std::int32_t notification)
{
    auto* native =
        static_cast<CWin32NativeButton*>(::GetPropW(static_cast<HWND>(button), kButtonProperty));
    // The property is null on windows that are not ours, and a sink is optional; either way the
    // caller learns that nothing was handled.
    if (!native || !native->commandSink())
        return false;
    native->commandSink()(id, notification);
    return true;
}

// Without a parent window (a frame drawn in memory) there is nothing to put a button on: the
// toolkit then draws its own.
std::unique_ptr<INativeButton> createNativeButton(const NativeButtonProperties& properties)
{
    HWND parent = static_cast<HWND>(properties.pParentWindow);
    if (!parent || !::IsWindow(parent))
        return nullptr;
    auto button = std::make_unique<CWin32NativeButton>(properties, parent);
    // Dropping the object here is fine: its destructor skips handles that were never created.
    if (!button->isCreated())
        return nullptr;
    return button;
}

} // namespace platform
