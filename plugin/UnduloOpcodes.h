#pragma once

#include "plugin/COpcodesBasis.h"
#include "plugin/UnduloParameters.h"

// The product's parameter store: seven records (six reach the host, the seventh is internal).
class UnduloOpcodes : public COpcodesBasis
{
public:
    UnduloOpcodes() : COpcodesBasis(kNumUnduloParams) {}
};
