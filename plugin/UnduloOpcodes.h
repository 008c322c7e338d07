#pragma once

#include "plugin/COpcodesBasis.h"

// The product's parameter store: seven records (six reach the host, the seventh is internal).
class UnduloOpcodes : public COpcodesBasis
{
public:
    static constexpr int32_t kNumParameters = 7;

    UnduloOpcodes() : COpcodesBasis(kNumParameters) {}
};
