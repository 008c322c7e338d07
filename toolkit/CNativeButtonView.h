// The toolkit's own drawing of a native button (platform/NativeButton.h) for systems without
// native child buttons (Linux): a view in the frame that draws a push button, check box or radio
// button with its caption (in "Tahoma" by default), shows a pressed look while the left button
// is held on it, and on release over it sends the command message (its id, notification 0) to
// the button's command sink, or, without one, to its frame (CFrame::postNativeCommand), which
// offers it to the native-message hook and the frame's views.
//
// createButton is what a control holding a frame calls: it answers the system's native button
// when there is one, else this drawn stand-in, added to the frame.
#pragma once

#include "platform/NativeButton.h"
#include "toolkit/CColor.h"
#include "toolkit/CView.h"

#include <cstdint>
#include <memory>
#include <string>

class CFrame;

class CNativeButtonView : public CView
{
public:
    // A native button for `frame` (its system window becomes the parent window); null when
    // there is no frame. Destroying the answer takes the button off the frame.
    static std::unique_ptr<platform::INativeButton>
    createButton(CFrame* frame, const platform::NativeButtonProperties& properties);
    // What createButton makes a button of this kind, caption and id over `place` with; font and
    // command sink are the defaults, and createButton sets the parent window.
    static platform::NativeButtonProperties propertiesFor(std::int32_t style,
                                                          const std::string& caption,
                                                          std::int32_t id, const CRect& place);
    // The drawn view behind a button made by createButton (null for a system button).
    static CNativeButtonView* viewOf(platform::INativeButton* button);

    explicit CNativeButtonView(const platform::NativeButtonProperties& properties);
    ~CNativeButtonView() override;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    std::int32_t getStyle() const { return m_nStyle; }
    std::int32_t getId() const { return m_nId; }
    const std::string& getCaption() const { return m_caption; }
    void setState(bool pushed);
    bool getState() const { return m_bState; }
    void setCheck(bool checked);
    bool getCheck() const { return m_bCheck; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_bEnabled; }
    void setFont(const char* faceName, std::int32_t height, std::int32_t width);
    const std::string& getFontName() const { return m_fontName; }
    std::int32_t getFontHeight() const { return m_nFontHeight; }
    // Stores the tooltip as the view's tooltip attribute (an empty text removes it).
    bool setTooltip(const char* text);
    const std::string& getTooltip() const { return m_tooltip; }
    // True while the left button is held on the button.
    bool isPressed() const { return m_bPressed; }
    // Sends the command message of a click.
    void click();

    bool isTypeOf(const char* type) const override;

    // Side of the box of check boxes and radio buttons.
    static constexpr CCoord kMarkSize = 13;

protected:
    void drawPushButton(CDrawContext* context, const CRect& rect);
    void drawMark(CDrawContext* context, const CRect& rect);
    void drawCaption(CDrawContext* context, const CRect& rect, CHoriTxtAlign align);
    CColor textColor() const;

    std::int32_t m_nStyle;
    std::int32_t m_nId;
    std::string m_caption;
    std::string m_fontName;
    std::int32_t m_nFontHeight;
    std::int32_t m_nFontWidth = 0;
    std::string m_tooltip;
    platform::NativeCommandSink m_commandSink;
    bool m_bState = false;
    bool m_bCheck = false;
    bool m_bEnabled = true;
    bool m_bPressed = false;
    bool m_bTracking = false;
};
