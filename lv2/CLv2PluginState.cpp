// The LV2 plug-in's saved state: the bank chunk's bytes, as a VST 2.x host saves them, and the
// current program.
#include "lv2/CLv2Plugin.h"

#include "plugin/UnduloParameters.h"
#include "vst/Opcodes.h"

#include <cstring>

LV2_State_Status CLv2Plugin::save(LV2_State_Store_Function store, LV2_State_Handle handle)
{
    if (!m_pMap)
        return LV2_STATE_ERR_NO_FEATURE;
    void* bank = nullptr;
    const intptr_t size = m_pEffect->dispatch(effGetChunk, 0, 0, &bank);
    if (!bank || size <= 0)
        return LV2_STATE_ERR_UNKNOWN;
    const int32_t program = static_cast<int32_t>(m_pEffect->dispatch(effGetProgram));
    const uint32_t flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    LV2_State_Status status =
        store(handle, m_bankKey, bank, static_cast<size_t>(size), m_chunkType, flags);
    if (status != LV2_STATE_SUCCESS)
        return status;
    return store(handle, m_programKey, &program, sizeof(program), m_intType, flags);
}

LV2_State_Status CLv2Plugin::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (!m_pMap)
        return LV2_STATE_ERR_NO_FEATURE;
    size_t bankSize = 0;
    uint32_t bankType = 0;
    uint32_t flags = 0;
    const void* bank = retrieve(handle, m_bankKey, &bankSize, &bankType, &flags);
    size_t programSize = 0;
    uint32_t programType = 0;
    const void* program = retrieve(handle, m_programKey, &programSize, &programType, &flags);
    if (!bank || !program)
        return LV2_STATE_ERR_NO_PROPERTY;
    if (bankType != m_chunkType || programType != m_intType || programSize != sizeof(int32_t))
        return LV2_STATE_ERR_BAD_TYPE;
    int32_t current = 0;
    std::memcpy(&current, program, sizeof(current));
    // A whole bank and a program of it, or nothing changes.
    if (bankSize != static_cast<size_t>(kUnduloBankSize) || current < 0 ||
        current >= kNumUnduloPrograms)
        return LV2_STATE_ERR_UNKNOWN;
    // The program first: leaving the current one stores it into the bank that the chunk then
    // replaces whole, and the chunk loads the selected program's values.
    m_pEffect->dispatch(effSetProgram, 0, current);
    m_pEffect->dispatch(effSetChunk, 0, static_cast<intptr_t>(bankSize), const_cast<void*>(bank));
    return LV2_STATE_SUCCESS;
}
