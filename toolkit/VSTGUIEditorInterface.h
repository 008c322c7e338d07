// What the toolkit needs of the editor that owns a frame: edit gestures reaching the plug-in,
// the knob mode, and the idle work that long mouse gestures run.
#pragma once

#include <cstdint>

class CFrame;

class VSTGUIEditorInterface
{
public:
    virtual ~VSTGUIEditorInterface() = default;

    // A control's edit gesture for parameter `index` begins or ends.
    virtual void beginEdit(std::int32_t /*index*/) {}
    virtual void endEdit(std::int32_t /*index*/) {}
    // CKnobMode of this editor.
    virtual std::int32_t getKnobMode() const { return 0; }
    // Periodic work while a control keeps the mouse for a long time.
    virtual void doIdleStuff() {}
    virtual CFrame* getFrame() const { return m_pFrame; }

protected:
    CFrame* m_pFrame = nullptr;
};
