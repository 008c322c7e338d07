// The VST 2.x editor that draws with the toolkit: it holds the editor rectangle, the frame (null
// while closed), the tick count of the last idle and the re-entrancy flag of doIdleStuff, and
// passes keys, knob mode and edit gestures between host, frame and effect. Derived editors make
// the frame in open() and delete it in close().
#pragma once

#include "toolkit/VSTGUIEditorInterface.h"
#include "vst/AEffEditor.h"
#include "vst/ERect.h"
#include "vst/VstKeyCode.h"

#include <cstdint>

class AudioEffect;
struct CKeyCode;

class AEffGUIEditor : public AEffEditor, public VSTGUIEditorInterface
{
public:
    explicit AEffGUIEditor(AudioEffect* effect);
    // Deletes a frame that is still open.
    ~AEffGUIEditor() override;

    // The editor rectangle (top, left, bottom, right).
    bool getRect(ERect** rect) override;
    // Records `ptr` as the system window; answers true. Derived editors make the frame after.
    bool open(void* ptr) override;
    // Clears the system window (the derived close deletes the frame first).
    void close() override;
    // Redraws what is dirty, unless doIdleStuff is running.
    void idle() override;
    // Keys to the frame; true when a view took the key.
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;
    // Wheel without a point: declined.
    bool onWheel(float distance) override;
    // Stores the knob mode for every editor in the process; answers true.
    bool setKnobMode(std::int32_t mode) override;
    // Host to editor: parameter `index` has the normalised `value`. Empty here.
    virtual void setParameter(std::int32_t index, float value);
    // Draws the whole frame (the rectangle is ignored: the frame draws into its canvas).
    virtual void draw(ERect* rect);

    // VSTGUIEditorInterface: gestures go to the effect's beginEdit/endEdit.
    void beginEdit(std::int32_t index) override;
    void endEdit(std::int32_t index) override;
    std::int32_t getKnobMode() const override;
    // Records the tick count and runs the frame's idle, guarded against re-entry.
    void doIdleStuff() override;
    CFrame* getFrame() const override { return m_pFrame; }

    static std::int32_t getGlobalKnobMode();
    // Milliseconds of the monotonic clock.
    static std::uint64_t getTicks();
    std::uint64_t getLastTicks() const { return m_nLastTicks; }
    bool isInIdleStuff() const { return m_bInIdleStuff; }
    void setRect(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);

    // Host key code to toolkit key code.
    static CKeyCode toKeyCode(const VstKeyCode& keyCode);

protected:
    ERect m_rect{0, 0, 0, 0};
    std::uint64_t m_nLastTicks = 0;
    bool m_bInIdleStuff = false;
};
