#pragma once

#include <cstdint>

// What the plug-in framework asks of its editor, and nothing more: the product's wiring
// (module/) supplies the editor, so that the framework never knows its class.
class IPluginEditor
{
public:
    virtual ~IPluginEditor() = default;

    // Reads the description, which defines the store's parameters; called once by the set-up.
    virtual int32_t initDescription() = 0;
    // A parameter's new normalised value (or plain value beyond the host's parameters).
    virtual void setParameter(int32_t index, float value) = 0;
    // A data parameter's bytes, as a program loads them.
    virtual void setParameterData(int32_t index, const void* data, int32_t size) = 0;
    virtual void sampleRateChanged(float rate) = 0;
};
