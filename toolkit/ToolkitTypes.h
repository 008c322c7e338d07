// Enums and constants shared by every part of the toolkit: coordinates, mouse buttons and
// modifier bits, mouse-event results, key codes, knob modes, control styles and view attributes.
#pragma once

#include <cstdint>

using CCoord = std::int32_t;

// Mouse buttons and modifier keys held during a mouse event, as one bit set.
using CButtonState = std::int32_t;
enum : CButtonState
{
    kLButton = 1 << 1,
    kMButton = 1 << 2,
    kRButton = 1 << 3,
    kShift = 1 << 4,
    kControl = 1 << 5,
    kAlt = 1 << 6,
    kApple = 1 << 7,
    kDoubleClick = 1 << 8,
    // All button bits, to test whether any button is held.
    kButtonMask = kLButton | kMButton | kRButton,
    kModifierMask = kShift | kControl | kAlt | kApple,
};

// What a view did with a mouse event. A view that handles a press receives the moves and the
// release of that gesture (mouse capture) unless it answers
// kMouseDownEventHandledButDontNeedMovedOrUpEvents.
enum CMouseEventResult : std::int32_t
{
    kMouseEventNotImplemented = 0,
    kMouseEventHandled,
    kMouseEventNotHandled,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents,
};

// Virtual key codes of key events; the numbering is the one hosts deliver in the editor's key
// calls, so a host key code passes through unchanged.
enum CVirtualKey : std::uint8_t
{
    VKEY_NONE = 0,
    VKEY_BACK = 1,
    VKEY_TAB,
    VKEY_CLEAR,
    VKEY_RETURN,
    VKEY_PAUSE,
    VKEY_ESCAPE,
    VKEY_SPACE,
    VKEY_NEXT,
    VKEY_END,
    VKEY_HOME,
    VKEY_LEFT,
    VKEY_UP,
    VKEY_RIGHT,
    VKEY_DOWN,
    VKEY_PAGEUP,
    VKEY_PAGEDOWN,
    VKEY_SELECT,
    VKEY_PRINT,
    VKEY_ENTER,
    VKEY_SNAPSHOT,
    VKEY_INSERT,
    VKEY_DELETE,
    VKEY_HELP,
};

// Modifier bits of a key event.
enum : std::uint8_t
{
    kKeyModifierShift = 1 << 0,
    kKeyModifierAlternate = 1 << 1,
    kKeyModifierCommand = 1 << 2,
    kKeyModifierControl = 1 << 3,
};

// One key event: a character (0 when the key has none) or a virtual key, and modifier bits.
struct CKeyCode
{
    std::int32_t character = 0;
    std::uint8_t virt = VKEY_NONE;
    std::uint8_t modifier = 0;
};

// Key handlers answer 1 when they took the key and -1 when they did not.
enum : std::int32_t
{
    kKeyHandled = 1,
    kKeyNotHandled = -1,
};

// How knobs follow the mouse; one mode for every editor in the process.
enum CKnobMode : std::int32_t
{
    kCircularMode = 0,
    kRelativCircularMode = 1,
    kLinearMode = 2,
};

// Horizontal alignment of text in a rectangle (text is always centred vertically).
enum CHoriTxtAlign : std::int32_t
{
    kLeftText = 0,
    kCenterText,
    kRightText,
};

// Style bits shared by controls. Slider styles name the end where the minimum lies; meters and
// sliders are horizontal or vertical; display styles switch parts of the drawing off.
enum : std::int32_t
{
    kHorizontal = 1 << 0,
    kVertical = 1 << 1,
    kShadowText = 1 << 2,
    kLeft = 1 << 3,
    kRight = 1 << 4,
    kTop = 1 << 5,
    kBottom = 1 << 6,
    k3DIn = 1 << 7,
    k3DOut = 1 << 8,
    kPopupStyle = 1 << 9,
    kCheckStyle = 1 << 10,
    kMultipleCheckStyle = 1 << 11,
    kNoTextStyle = 1 << 12,
    kNoDrawStyle = 1 << 13,
    kDoubleClickStyle = 1 << 14,
    kNoFrame = 1 << 15,
};

// How a rectangle or ellipse is drawn.
enum CDrawStyle : std::int32_t
{
    kDrawStroked = 0,
    kDrawFilled,
    kDrawFilledAndStroked,
};

// Font style bits.
enum : std::int32_t
{
    kNormalFace = 0,
    kBoldFace = 1 << 1,
    kItalicFace = 1 << 2,
    kUnderlineFace = 1 << 3,
};

// The standard fonts (see CFontDesc.h for faces and sizes).
enum CFont : std::int32_t
{
    kSystemFont = 0,
    kNormalFontVeryBig,
    kNormalFontBig,
    kNormalFont,
    kNormalFontSmall,
    kNormalFontSmaller,
    kNormalFontVerySmall,
    kSymbolFont,
    kNumStandardFonts,
};

// View attributes are blocks of bytes stored under a four-character id.
using CViewAttributeID = std::uint32_t;
constexpr CViewAttributeID makeAttributeId(char a, char b, char c, char d)
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d));
}
// A view's tooltip: UTF-8 text including its terminating NUL.
constexpr CViewAttributeID kCViewTooltipAttribute = makeAttributeId('c', 'v', 't', 't');

// Native command messages (a button click in a native child window) as the frame receives them:
// message kNativeCommandMessage, wParam = notification << 16 | id (id = the sender's tag),
// lParam = the sending window. Notification 0 is a click.
constexpr std::uint32_t kNativeCommandMessage = 0x0111;
constexpr std::int32_t kNativeClickNotification = 0;
constexpr std::uintptr_t makeCommandWParam(std::int32_t id, std::int32_t notification)
{
    return (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(notification)) << 16) |
           static_cast<std::uint16_t>(id);
}
constexpr std::int32_t commandId(std::uintptr_t wParam)
{
    return static_cast<std::int32_t>(wParam & 0xffffu);
}
constexpr std::int32_t commandNotification(std::uintptr_t wParam)
{
    return static_cast<std::int32_t>((wParam >> 16) & 0xffffu);
}
// A native message hook answers 0 when it took the message and 1 to pass it on.
constexpr std::int32_t kNativeMessageTaken = 0;
constexpr std::int32_t kNativeMessagePassed = 1;
