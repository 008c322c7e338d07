// The editor rectangle record of the VST 2.x interface.
#pragma once

#include <cstdint>

struct ERect
{
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

static_assert(sizeof(ERect) == 8);
