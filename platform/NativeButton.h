// A native child button of an editor window: a push button, check box or radio button with a
// caption, in a font, under an id. A click is delivered as a command message (id, notification
// 0) to the button's command sink, which forwards it to the parent window's native-message hook.
//
// Where the buttons come from: an operating system with native child buttons implements
// createNativeButton (Windows: a "BUTTON" window on the frame's system window). On Linux there
// are none: createNativeButton answers null, and the toolkit draws its own stand-in instead
// (toolkit/CNativeButtonView.h, which also makes the choice for callers holding a frame).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform
{

// Button kinds, numbered as the editor's button types.
enum NativeButtonStyle : std::int32_t
{
    kNativePushButton = 0,
    kNativeCheckBox = 1,
    kNativeRadioButton = 2,
    kNativeKickButton = 3,
};

// Receives the button's command messages: `id` is the button's id, `notification` 0 for a click.
using NativeCommandSink = std::function<void(std::int32_t id, std::int32_t notification)>;

// What a new button is made with: its kind, caption, font, place, id, parent and command sink.
struct NativeButtonProperties
{
    std::int32_t nStyle = kNativePushButton;
    std::string caption;
    // Face name and height in pixels (a negative height counts as its absolute value).
    std::string fontName = "Tahoma";
    std::int32_t nFontHeight = 12;
    // Position and size in the parent window's coordinates.
    std::int32_t nLeft = 0;
    std::int32_t nTop = 0;
    std::int32_t nWidth = 0;
    std::int32_t nHeight = 0;
    // The control id carried by every command message (the control's tag).
    std::int32_t nId = 0;
    // The parent window (the frame's system window); opaque.
    void* pParentWindow = nullptr;
    NativeCommandSink commandSink;
};

// One native button. Destroying the object destroys the button and takes it off its window.
class INativeButton
{
public:
    virtual ~INativeButton() = default;

    virtual std::int32_t getStyle() const = 0;
    virtual std::int32_t getId() const = 0;
    virtual const std::string& getCaption() const = 0;

    // Shown or hidden.
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    // Pushed look (a push button held in).
    virtual void setState(bool pushed) = 0;
    virtual bool getState() const = 0;
    // Check mark of check boxes and radio buttons.
    virtual void setCheck(bool checked) = 0;
    virtual bool getCheck() const = 0;
    // Disabled buttons draw greyed and send nothing.
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
    // Caption font: face name, height and width in pixels (width 0: the face's own proportions).
    virtual void setFont(const char* faceName, std::int32_t height, std::int32_t width) = 0;
    virtual const std::string& getFontName() const = 0;
    virtual std::int32_t getFontHeight() const = 0;
    // Tooltip text (UTF-8) shown when the mouse rests on the button; answers false when it could
    // not be registered (the button then works without one). An empty text removes it.
    virtual bool setTooltip(const char* text) = 0;
    virtual const std::string& getTooltip() const = 0;
    // Takes the keyboard focus away from the button.
    virtual void releaseFocus() = 0;
    // Repaints the button now.
    virtual void redraw() = 0;
};

// The operating system's native button, or null where the system has none (Linux).
std::unique_ptr<INativeButton> createNativeButton(const NativeButtonProperties& properties);

} // namespace platform
