/*
 * Connects the host's editor calls to the toolkit frame and passes edit gestures back to the
 * effect. Methods that use the frame check it first, because it is null while the editor is
 * closed. idle() and doIdleStuff() share the tick count and the re-entrancy flag, while the knob
 * mode lives outside the instances.
 */
#include "toolkit/AEffGUIEditor.h"

#include "platform/TickClock.h"
#include "toolkit/CFrame.h"
#include "toolkit/ToolkitTypes.h"
#include "vst/AudioEffectX.h"

#include <atomic>

namespace
{
// One value for the whole process, atomic so that a store and a load on different threads do not
// race.
std::atomic<std::int32_t> g_nKnobMode{kCircularMode};
}

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect), m_nLastTicks(getTicks()) {}

AEffGUIEditor::~AEffGUIEditor()
{
    if (m_pFrame)
    {
        // The member is cleared before forget(), so code that runs during the frame's teardown and
        // asks getFrame() sees null.
        CFrame* frame = m_pFrame;
        m_pFrame = nullptr;
        frame->forget();
    }
}

bool AEffGUIEditor::getRect(ERect** rect)
{
    if (!rect)
        return false;
    *rect = &m_rect;
    return true;
}

bool AEffGUIEditor::open(void* ptr)
{
    AEffEditor::open(ptr);
    return true;
}

void AEffGUIEditor::close()
{
    AEffEditor::close();
}

void AEffGUIEditor::idle()
{
    // Without this, a call made from inside update() would start a second redraw in the middle of
    // it.
    if (m_bInIdleStuff)
        return;
    m_nLastTicks = getTicks();
    if (m_pFrame)
        m_pFrame->idle();
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& keyCode)
{
    if (!m_pFrame)
        return false;
    CKeyCode key = toKeyCode(keyCode);
    return m_pFrame->onKeyDown(key) == kKeyHandled;
}

bool AEffGUIEditor::onKeyUp(VstKeyCode& keyCode)
{
    if (!m_pFrame)
        return false;
    CKeyCode key = toKeyCode(keyCode);
    return m_pFrame->onKeyUp(key) == kKeyHandled;
}

bool AEffGUIEditor::onWheel(float /*distance*/)
{
    return false;
}

bool AEffGUIEditor::setKnobMode(std::int32_t mode)
{
    g_nKnobMode.store(mode);
    return true;
}

std::int32_t AEffGUIEditor::getGlobalKnobMode()
{
    return g_nKnobMode.load();
}

std::int32_t AEffGUIEditor::getKnobMode() const
{
    return getGlobalKnobMode();
}

void AEffGUIEditor::setParameter(std::int32_t /*index*/, float /*value*/) {}

void AEffGUIEditor::draw(ERect* /*rect*/)
{
    if (m_pFrame)
        m_pFrame->redraw();
}

void AEffGUIEditor::beginEdit(std::int32_t index)
{
    // The cast gives null for a null effect or one that is not an AudioEffectX, and the gesture is
    // then dropped.
    if (auto* effect = dynamic_cast<AudioEffectX*>(m_pEffect))
        effect->beginEdit(index);
}

void AEffGUIEditor::endEdit(std::int32_t index)
{
    if (auto* effect = dynamic_cast<AudioEffectX*>(m_pEffect))
        effect->endEdit(index);
}

void AEffGUIEditor::doIdleStuff()
{
    if (m_bInIdleStuff)
        return;
    // Set around update(), so a nested call to either idle method returns early and leaves the
    // tick count alone.
    m_bInIdleStuff = true;
    m_nLastTicks = getTicks();
    if (m_pFrame)
        m_pFrame->update();
    m_bInIdleStuff = false;
}

std::uint64_t AEffGUIEditor::getTicks()
{
    return platform::tickCount();
}

void AEffGUIEditor::setRect(std::int16_t top, std::int16_t left, std::int16_t bottom,
                            std::int16_t right)
{
    m_rect = ERect{top, left, bottom, right};
}

CKeyCode AEffGUIEditor::toKeyCode(const VstKeyCode& keyCode)
{
    return CKeyCode{keyCode.character, keyCode.virt, keyCode.modifier};
}
