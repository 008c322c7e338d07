// Drives the VST 2.x library through its entry point and dispatcher.
#include "tests/lv2/VstReference.h"

#include "vst/Opcodes.h"

#include <dlfcn.h>

namespace
{
// Stands in for the host: the effect is told version 2400, and every other request gets 0.
intptr_t hostCallback(AEffect* /*effect*/, int32_t opcode, int32_t /*index*/, intptr_t /*value*/,
                      void* /*ptr*/, float /*opt*/)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

VstPluginMainProc entryPoint()
{
    // The static keeps one handle for the whole process, so later instances share the library. A
    // failed dlopen is kept too: its null makes each later entryPoint() return null.
    static void* library = dlopen(UNDULO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<VstPluginMainProc>(dlsym(library, "VSTPluginMain")) : nullptr;
}
} // namespace

VstReference::VstReference(float sampleRate, int32_t blockSize)
{
    const VstPluginMainProc entry = entryPoint();
    m_pEffect = entry ? entry(hostCallback) : nullptr;
    // Without an effect isValid() is false. The other methods use m_pEffect unchecked, so a caller
    // must test isValid() first.
    if (!m_pEffect)
        return;
    dispatch(effOpen);
    // The rate travels in the float argument, the block size below in the value argument.
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effSetBlockSize, 0, blockSize);
}

VstReference::~VstReference()
{
    if (m_pEffect)
        dispatch(effClose);
}

intptr_t VstReference::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    return m_pEffect->dispatcher(m_pEffect, opcode, index, value, ptr, opt);
}

void VstReference::setParameter(int32_t index, float normalized)
{
    m_pEffect->setParameter(m_pEffect, index, normalized);
}

void VstReference::resume()
{
    dispatch(effMainsChanged, 0, 1);
}

void VstReference::suspend()
{
    dispatch(effMainsChanged, 0, 0);
}

void VstReference::process(const float* in, float* out, int32_t frames)
{
    // One channel each way. The cast only satisfies the VST signature, which takes non-const input
    // pointers.
    float* inputs[] = {const_cast<float*>(in)};
    float* outputs[] = {out};
    m_pEffect->processReplacing(m_pEffect, inputs, outputs, frames);
}

void VstReference::setProgram(int32_t program)
{
    dispatch(effSetProgram, 0, program);
}

int32_t VstReference::getProgram()
{
    return static_cast<int32_t>(dispatch(effGetProgram));
}

std::vector<unsigned char> VstReference::getBank()
{
    // The effect writes the address of its own data here. The bytes are copied into the vector, so
    // the result does not depend on the effect's memory; a null address or a size of 0 or less
    // gives an empty bank.
    void* data = nullptr;
    const intptr_t size = dispatch(effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const unsigned char*>(data);
    return bytes && size > 0 ? std::vector<unsigned char>(bytes, bytes + size)
                             : std::vector<unsigned char>();
}

void VstReference::setBank(const std::vector<unsigned char>& bank)
{
    dispatch(effSetChunk, 0, static_cast<intptr_t>(bank.size()),
             const_cast<unsigned char*>(bank.data()));
}
