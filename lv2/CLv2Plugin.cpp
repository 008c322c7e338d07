// The LV2 plug-in instance over the product effect: ports, block sizes and activation.
#include "lv2/CLv2Plugin.h"

#include "plugin/COpcodesBasis.h"
#include "vst/Opcodes.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <cstring>
#include <new>

CLv2Plugin* CLv2Plugin::create(double sampleRate, const LV2_Feature* const* features)
{
    std::unique_ptr<CLv2Plugin> plugin(new (std::nothrow) CLv2Plugin());
    if (!plugin)
        return nullptr;
    plugin->m_pEffect = CHostedEffect::create();
    if (!plugin->m_pEffect)
        return nullptr;
    plugin->readFeatures(features);
    // The set-up a VST host makes before it resumes: the rate, then the largest block, so that
    // the algorithm is made for every block the host will pass.
    plugin->m_pEffect->setSampleRate(static_cast<float>(sampleRate));
    plugin->m_pEffect->setBlockSize(plugin->m_nMaxBlock);
    // A control input's value counts as changed when it differs from the effect's own.
    for (int32_t i = 0; i < kNumUnduloHostParams; ++i)
        plugin->m_lastValues[i] = plugin->m_pEffect->getStore().getValue(i);
    return plugin.release();
}

void CLv2Plugin::readFeatures(const LV2_Feature* const* features)
{
    const LV2_Options_Option* options = nullptr;
    for (const LV2_Feature* const* f = features; f && *f; ++f)
    {
        if (std::strcmp((*f)->URI, LV2_URID__map) == 0)
            m_pMap = static_cast<LV2_URID_Map*>((*f)->data);
        else if (std::strcmp((*f)->URI, LV2_OPTIONS__options) == 0)
            options = static_cast<const LV2_Options_Option*>((*f)->data);
    }
    if (!m_pMap)
        return;
    LV2_URID_Map& map = *m_pMap;
    m_bankKey = map.map(map.handle, lv2ports::kBankKey);
    m_programKey = map.map(map.handle, lv2ports::kProgramKey);
    m_chunkType = map.map(map.handle, LV2_ATOM__Chunk);
    m_intType = map.map(map.handle, LV2_ATOM__Int);
    const LV2_URID maxKey = map.map(map.handle, LV2_BUF_SIZE__maxBlockLength);
    const LV2_URID nominalKey = map.map(map.handle, LV2_BUF_SIZE__nominalBlockLength);
    int32_t nominal = 0;
    int32_t maximum = 0;
    for (const LV2_Options_Option* o = options; o && o->key; ++o)
    {
        if (o->type != m_intType || o->size != sizeof(int32_t) || !o->value)
            continue;
        const int32_t value = *static_cast<const int32_t*>(o->value);
        if (o->key == maxKey)
            maximum = value;
        else if (o->key == nominalKey)
            nominal = value;
    }
    // Runs larger than the block the effect was made for are split (see run), so a host that
    // names only its usual block still never makes the effect re-create its algorithm.
    if (maximum > 0)
        m_nMaxBlock = maximum;
    else if (nominal > 0)
        m_nMaxBlock = nominal;
}

void CLv2Plugin::connectPort(uint32_t port, void* data)
{
    if (port == lv2ports::kAudioIn)
        m_pInput = static_cast<const float*>(data);
    else if (port == lv2ports::kAudioOut)
        m_pOutput = static_cast<float*>(data);
    else if (port == lv2ports::kLatency)
        m_pLatency = static_cast<float*>(data);
    else if (lv2ports::isControl(port))
        m_controls[lv2ports::parameterOf(port)] = static_cast<const float*>(data);
}

void CLv2Plugin::applyControlChanges()
{
    const COpcodesBasis& store = m_pEffect->getStore();
    for (int32_t i = 0; i < kNumUnduloHostParams; ++i)
    {
        if (!m_controls[i])
            continue;
        const float value = *m_controls[i];
        // Also compares NaN as a change, once: its bits differ from any value kept before.
        if (std::memcmp(&value, &m_lastValues[i], sizeof(value)) == 0)
            continue;
        m_lastValues[i] = value;
        m_pEffect->setParameter(i, store.toNormalized(i, value));
    }
}

void CLv2Plugin::activate()
{
    // The host has set the controls before it activates: like a VST host's parameter calls
    // before its resume, they reach the effect before the algorithm is made.
    applyControlChanges();
    m_pEffect->dispatch(effMainsChanged, 0, 1);
    if (m_pLatency)
        *m_pLatency = static_cast<float>(m_pEffect->getLatency());
}

void CLv2Plugin::deactivate()
{
    m_pEffect->dispatch(effMainsChanged, 0, 0);
}

void CLv2Plugin::run(uint32_t frames)
{
    applyControlChanges();
    if (m_pLatency)
        *m_pLatency = static_cast<float>(m_pEffect->getLatency());
    if (!m_pInput || !m_pOutput)
        return;
    // Blocks of at most the size the effect was made for: a larger one would make it
    // re-create its algorithm on this thread. Block size never changes the output's bits.
    for (uint32_t done = 0; done < frames;)
    {
        const int32_t count = static_cast<int32_t>(
            std::min<uint32_t>(frames - done, static_cast<uint32_t>(m_nMaxBlock)));
        // In place or not: the effect reads each frame before it writes it.
        float* in = const_cast<float*>(m_pInput + done);
        float* out = m_pOutput + done;
        m_pEffect->processReplacing(&in, &out, count);
        done += static_cast<uint32_t>(count);
    }
}
