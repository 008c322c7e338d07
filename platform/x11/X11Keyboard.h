// The keyboard of one display connection, read through xkbcommon: turns the key codes and
// modifier state of X key events into host key codes (virtual key, character, modifiers).
#pragma once

#include "vst/VstKeyCode.h"

#include <xcb/xcb.h>

#include <cstdint>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform::x11
{

struct Libraries;

class CKeyboard
{
public:
    CKeyboard() = default;
    ~CKeyboard();
    CKeyboard(const CKeyboard&) = delete;
    CKeyboard& operator=(const CKeyboard&) = delete;

    // Reads the server's keymap (again, after a mapping change); answers false when the server
    // has no keyboard extension, and keys are then ignored.
    bool load(xcb_connection_t* connection);
    bool isLoaded() const { return m_pState != nullptr; }

    // The host key code of a key event; answers false for keys that give none (modifier keys
    // alone, unknown keys).
    bool translate(xcb_keycode_t keycode, std::uint16_t state, VstKeyCode& key) const;

private:
    void release();

    // xkbcommon's functions, set by the first load.
    const Libraries* m_pXkb = nullptr;
    xkb_context* m_pContext = nullptr;
    xkb_keymap* m_pKeymap = nullptr;
    xkb_state* m_pState = nullptr;
};

} // namespace platform::x11
