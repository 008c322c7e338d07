// The frame's live window: owns the platform's child window on the host's window, shows the
// frame's canvas there and turns the window's input into the frame's mouse and key events.
// A frame without a system window (or where no window can be made) has none and stays headless.
#pragma once

#include "platform/ChildWindow.h"
#include "toolkit/CPoint.h"
#include "toolkit/CRect.h"

#include <cstdint>
#include <memory>

class CCanvas;
class CFrame;

class CFrameWindow final : public platform::IWindowEventSink
{
public:
    // A window for `frame` on the host's window `parent`, or null when none can be made.
    static std::unique_ptr<CFrameWindow> create(CFrame* frame, void* parent);
    ~CFrameWindow() override;

    bool isAlive() const { return m_pWindow->isAlive(); }
    std::uintptr_t getNativeHandle() const { return m_pWindow->getNativeHandle(); }
    platform::IChildWindow& getChildWindow() { return *m_pWindow; }

    // Delivers the window's pending input to the frame (never waits).
    void pollEvents();
    void setSize(CCoord width, CCoord height);
    // Shows an area of the frame's canvas; flush sends what was presented.
    void present(const CRect& area);
    void flush();

    // The tooltip in a popup of its own, placed below the pointer (frame coordinates).
    void showTooltip(const CCanvas& picture, const CPoint& pointer);
    void hideTooltip();
    void startTimer(std::int32_t milliseconds);

    // IWindowEventSink
    void onWindowMouseDown(std::int32_t x, std::int32_t y, std::uint32_t buttons) override;
    void onWindowMouseUp(std::int32_t x, std::int32_t y, std::uint32_t buttons) override;
    void onWindowMouseMoved(std::int32_t x, std::int32_t y, std::uint32_t buttons) override;
    void onWindowWheel(std::int32_t x, std::int32_t y, float distance,
                       std::uint32_t buttons) override;
    void onWindowMouseLeft() override;
    void onWindowKeyDown(const VstKeyCode& key) override;
    void onWindowKeyUp(const VstKeyCode& key) override;
    void onWindowExposed(const platform::WindowArea& area) override;
    void onWindowTimer() override;
    void onWindowCommand(std::int32_t id, std::int32_t notification,
                         std::uintptr_t control) override;
    void onWindowFocusLost() override;

private:
    explicit CFrameWindow(CFrame* frame) : m_pFrame(frame) {}

    CFrame* m_pFrame;
    std::unique_ptr<platform::IChildWindow> m_pWindow;
};
