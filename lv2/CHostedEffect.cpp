// Creates the product effect as the library's entry point does and calls it as a host.
#include "lv2/CHostedEffect.h"

#include "module/ProductWiring.h"
#include "plugin/UnduloPlugIn.h"
#include "vst/Opcodes.h"

#include <new>

namespace
{
// Owns one effect and plays the host towards it: calls go out through the AEffect function
// pointers, and the effect's questions and edit reports come back through the static hostCallback.
// The two directions meet in effect->user, which create points at the wrapper once set-up is done.
// The rate and block size kept here are what the callback answers, and edits go on to the listener
// if there is one.
constexpr intptr_t kHostVstVersion = 2400;
} // namespace

std::unique_ptr<CHostedEffect> CHostedEffect::create(IListener* listener)
{
    std::unique_ptr<CHostedEffect> hosted(new (std::nothrow) CHostedEffect());
    if (!hosted)
        return nullptr;
    hosted->m_pListener = listener;
    try
    {
        std::unique_ptr<UnduloPlugIn> effect(new UnduloPlugIn(&hostCallback, makeUnduloEditor));
        effect->setup();
        hosted->m_pStore = effect->getStore();
        if (!hosted->m_pStore)
            return nullptr;
        // Ownership passes here: before this the unique_ptr frees the effect on an early return or
        // exception, afterwards the destructor's effClose ends it.
        hosted->m_pEffect = effect.release()->getAeffect();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    // Must precede effOpen, so that callbacks made while opening already find the wrapper.
    hosted->m_pEffect->user = hosted.get();
    hosted->dispatch(effOpen);
    return hosted;
}

CHostedEffect::~CHostedEffect()
{
    // Null when create gave up before the effect was handed over.
    if (m_pEffect)
        m_pEffect->dispatcher(m_pEffect, effClose, 0, 0, nullptr, 0.0f);
}

intptr_t CHostedEffect::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                 float opt)
{
    return m_pEffect->dispatcher(m_pEffect, opcode, index, value, ptr, opt);
}

void CHostedEffect::setSampleRate(float rate)
{
    // Kept before the dispatch, so an effect that asks for the rate while handling the opcode gets
    // the new one.
    m_fSampleRate = rate;
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
}

void CHostedEffect::setBlockSize(int32_t frames)
{
    m_nBlockSize = frames;
    dispatch(effSetBlockSize, 0, frames);
}

void CHostedEffect::setParameter(int32_t index, float normalized)
{
    m_pEffect->setParameter(m_pEffect, index, normalized);
}

void CHostedEffect::processReplacing(float** inputs, float** outputs, int32_t frames)
{
    m_pEffect->processReplacing(m_pEffect, inputs, outputs, frames);
}

intptr_t CHostedEffect::hostCallback(AEffect* effect, int32_t opcode, int32_t index,
                                     intptr_t /*value*/, void* /*ptr*/, float opt)
{
    // During the set-up the effect does not know its host object yet.
    CHostedEffect* self = effect ? static_cast<CHostedEffect*>(effect->user) : nullptr;
    switch (opcode)
    {
    case audioMasterVersion:
        return kHostVstVersion;
    case audioMasterGetSampleRate:
        // The answer is an integer, so a fraction is cut: 44100.5 becomes 44100. Without a wrapper
        // it equals the field's initial value.
        return self ? static_cast<intptr_t>(self->m_fSampleRate) : 44100;
    case audioMasterGetBlockSize:
        return self ? self->m_nBlockSize : 1024;
    case audioMasterAutomate:
        if (self && self->m_pListener)
            self->m_pListener->onAutomate(index, opt);
        return 0;
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        if (self && self->m_pListener)
            self->m_pListener->onEdit(index, opcode == audioMasterBeginEdit);
        return 1;
    default:
        return 0;
    }
}
