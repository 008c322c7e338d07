// A key event as effEditKeyDown/effEditKeyUp deliver it: character in index, virtual key in
// value, modifier bits in opt.
#pragma once

#include <cstdint>

struct VstKeyCode
{
    int32_t character;
    uint8_t virt;
    uint8_t modifier;
};
