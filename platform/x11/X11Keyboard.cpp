#include "platform/x11/X11Keyboard.h"

#include "platform/ChildWindow.h"

#include "platform/x11/X11Libraries.h"

namespace platform::x11
{

namespace
{
struct VirtualKey
{
    xkb_keysym_t symbol;
    std::uint8_t virt;
};

// Several symbols may share one virtual key, as the main and keypad arrows do. Keypad digits are
// absent on purpose of the lookup: they fall through to the character path, so XKB_KEY_KP_7
// becomes '7'.
constexpr VirtualKey kVirtualKeys[] = {
    {XKB_KEY_BackSpace, kWindowKeyBack},   {XKB_KEY_Tab, kWindowKeyTab},
    {XKB_KEY_ISO_Left_Tab, kWindowKeyTab}, {XKB_KEY_Return, kWindowKeyReturn},
    {XKB_KEY_KP_Enter, kWindowKeyEnter},   {XKB_KEY_Escape, kWindowKeyEscape},
    {XKB_KEY_space, kWindowKeySpace},      {XKB_KEY_End, kWindowKeyEnd},
    {XKB_KEY_KP_End, kWindowKeyEnd},       {XKB_KEY_Home, kWindowKeyHome},
    {XKB_KEY_KP_Home, kWindowKeyHome},     {XKB_KEY_Left, kWindowKeyLeft},
    {XKB_KEY_KP_Left, kWindowKeyLeft},     {XKB_KEY_Up, kWindowKeyUp},
    {XKB_KEY_KP_Up, kWindowKeyUp},         {XKB_KEY_Right, kWindowKeyRight},
    {XKB_KEY_KP_Right, kWindowKeyRight},   {XKB_KEY_Down, kWindowKeyDown},
    {XKB_KEY_KP_Down, kWindowKeyDown},     {XKB_KEY_Prior, kWindowKeyPageUp},
    {XKB_KEY_KP_Prior, kWindowKeyPageUp},  {XKB_KEY_Next, kWindowKeyPageDown},
    {XKB_KEY_KP_Next, kWindowKeyPageDown}, {XKB_KEY_Insert, kWindowKeyInsert},
    {XKB_KEY_KP_Insert, kWindowKeyInsert}, {XKB_KEY_Delete, kWindowKeyDelete},
    {XKB_KEY_KP_Delete, kWindowKeyDelete},
};

// Core modifier bits of an X event's state.
constexpr std::uint16_t kCoreShift = XCB_MOD_MASK_SHIFT;
constexpr std::uint16_t kCoreControl = XCB_MOD_MASK_CONTROL;
constexpr std::uint16_t kCoreAlt = XCB_MOD_MASK_1;
} // namespace

CKeyboard::~CKeyboard()
{
    release();
}

void CKeyboard::release()
{
    if (m_pXkb)
    {
        m_pXkb->xkb_state_unref(m_pState);
        m_pXkb->xkb_keymap_unref(m_pKeymap);
        m_pXkb->xkb_context_unref(m_pContext);
    }
    m_pState = nullptr;
    m_pKeymap = nullptr;
    m_pContext = nullptr;
}

bool CKeyboard::load(xcb_connection_t* connection)
{
    release();
    m_pXkb = libraries();
    if (!m_pXkb)
        return false;
    if (!m_pXkb->xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return false;
    const std::int32_t device = m_pXkb->xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0)
        return false;
    m_pContext = m_pXkb->xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (m_pContext)
        m_pKeymap = m_pXkb->xkb_x11_keymap_new_from_device(m_pContext, connection, device,
                                                           XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (m_pKeymap)
        m_pState = m_pXkb->xkb_x11_state_new_from_device(m_pKeymap, connection, device);
    if (!m_pState)
    {
        release();
        return false;
    }
    return true;
}

bool CKeyboard::translate(xcb_keycode_t keycode, std::uint16_t state, VstKeyCode& key) const
{
    if (!m_pState)
        return false;
    // The event's own modifier state decides, not whatever the keyboard did since: the core
    // modifier bits are xkb's real modifiers, the group sits in bits 13 and 14.
    m_pXkb->xkb_state_update_mask(m_pState, state & 0xFF, 0, 0, 0, 0, (state >> 13) & 3);
    const xkb_keysym_t symbol = m_pXkb->xkb_state_key_get_one_sym(m_pState, keycode);
    if (symbol == XKB_KEY_NoSymbol)
        return false;

    key = VstKeyCode{0, 0, 0};
    if (state & kCoreShift)
        key.modifier |= kWindowKeyModifierShift;
    if (state & kCoreAlt)
        key.modifier |= kWindowKeyModifierAlternate;
    if (state & kCoreControl)
        key.modifier |= kWindowKeyModifierCommand;

    for (const VirtualKey& entry : kVirtualKeys)
        if (entry.symbol == symbol)
        {
            key.virt = entry.virt;
            if (entry.virt == kWindowKeySpace)
                key.character = ' ';
            return true;
        }
    // The key's own character, not the control character that Ctrl would make of it.
    const std::uint32_t character = m_pXkb->xkb_keysym_to_utf32(symbol);
    if (character < 0x20 || character == 0x7F)
        return false;
    key.character = static_cast<std::int32_t>(character);
    return true;
}

} // namespace platform::x11
