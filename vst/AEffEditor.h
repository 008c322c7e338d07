// The base editor interface that a VST 2.x effect hands to its host: the host reaches it
// through the effect's dispatcher (rectangle, open, close, idle, keys, knob mode, wheel).
#pragma once

#include "vst/ERect.h"
#include "vst/VstKeyCode.h"

#include <cstdint>

class AudioEffect;

class AEffEditor
{
public:
    explicit AEffEditor(AudioEffect* effect = nullptr) : m_pEffect(effect) {}
    virtual ~AEffEditor() = default;

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual AudioEffect* getEffect() { return m_pEffect; }
    // Hands out the editor's own rectangle; the base has none.
    virtual bool getRect(ERect** rect)
    {
        if (rect)
            *rect = nullptr;
        return false;
    }
    // ptr is the host's parent window (an X11 Window id on Linux, a window handle on Windows).
    virtual bool open(void* ptr)
    {
        m_pSystemWindow = ptr;
        return false;
    }
    virtual void close() { m_pSystemWindow = nullptr; }
    virtual bool isOpen() { return m_pSystemWindow != nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode& /*keyCode*/) { return false; }
    virtual bool onKeyUp(VstKeyCode& /*keyCode*/) { return false; }
    virtual bool onWheel(float /*distance*/) { return false; }
    virtual bool setKnobMode(int32_t /*mode*/) { return false; }

    void* getSystemWindow() const { return m_pSystemWindow; }

protected:
    AudioEffect* m_pEffect;
    void* m_pSystemWindow = nullptr;
};
