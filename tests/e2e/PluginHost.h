/*
 * Gives the end-to-end tests a small host around the built plug-in. The library is loaded once per
 * process and shared, while each PluginHost creates its own effect through the entry point and
 * closes it in the destructor. The helpers turn the descriptor's function pointers into calls with
 * C++ types, and makeSignal supplies input for render. Apart from effect() and the destructor, the
 * members need a loaded effect and do not check for one.
 */
#pragma once

#include "plugin/UnduloParameters.h"
#include "tests/support/RecordingHost.h"
#include "vst/AEffect.h"
#include "vst/Opcodes.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>

#include <cstring>
#include <string>
#include <vector>

// Loads the built plug-in with dlopen (LoadLibraryExW on Windows) and drives it only through the
// binary interface, as a host does, with the recording host callback.
class PluginHost
{
public:
    using Entry = AEffect* (*)(audioMasterCallback);

#ifdef _WIN32
    // The static handle is set on the first call and kept, so a failed load is not tried again.
    // The library is not freed here, which keeps function pointers into it valid for later tests.
    static void* library()
    {
        static void* handle = ::LoadLibraryExW(UNDULO_PLUGIN_WPATH, nullptr, 0);
        return handle;
    }

    static Entry entry(const char* name = "VSTPluginMain")
    {
        void* handle = library();
        return handle ? reinterpret_cast<Entry>(reinterpret_cast<void*>(
                            ::GetProcAddress(static_cast<HMODULE>(handle), name)))
                      : nullptr;
    }
#else
    // As on Windows, one handle serves the whole process and a failed load stays null. RTLD_NOW
    // makes an unresolved symbol fail here rather than in the middle of a test, and RTLD_LOCAL
    // keeps the plug-in's symbols from resolving references in libraries loaded later.
    static void* library()
    {
        static void* handle = dlopen(UNDULO_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        return handle;
    }

    static Entry entry(const char* name = "VSTPluginMain")
    {
        void* handle = library();
        return handle ? reinterpret_cast<Entry>(dlsym(handle, name)) : nullptr;
    }
#endif

    // If the library or the entry point is missing, m_pEffect stays null and the constructor
    // reports nothing; a test can find out through effect().
    PluginHost()
    {
        Entry main = entry();
        if (main)
            m_pEffect = main(&testhost::recordingHost);
    }
    // effClose ends the effect's life, so pointers obtained from effect() must not be used after
    // this.
    ~PluginHost()
    {
        if (m_pEffect)
            dispatch(effClose);
    }
    // A copy would send effClose a second time for the same effect.
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    AEffect* effect() const
    {
        return m_pEffect;
    }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f)
    {
        return m_pEffect->dispatcher(m_pEffect, opcode, index, value, ptr, opt);
    }

    void setParameter(int32_t index, float value)
    {
        m_pEffect->setParameter(m_pEffect, index, value);
    }
    float getParameter(int32_t index)
    {
        return m_pEffect->getParameter(m_pEffect, index);
    }

    // The zeroed buffer makes an opcode that writes nothing yield an empty string. The
    // dispatcher's answer is dropped.
    std::string text(int32_t opcode, int32_t index = 0)
    {
        char buffer[256] = {};
        dispatch(opcode, index, 0, buffer);
        return buffer;
    }

    void resume()
    {
        dispatch(effMainsChanged, 0, 1);
    }
    void suspend()
    {
        dispatch(effMainsChanged, 0, 0);
    }

    // One processing call on a single channel.
    void process(const float* in, float* out, int32_t frames)
    {
        // The interface takes non-const channel pointers, hence the cast. Each array holds one
        // channel, so an effect with more would read past it.
        float* inputs[] = {const_cast<float*>(in)};
        float* outputs[] = {out};
        m_pEffect->processReplacing(m_pEffect, inputs, outputs, frames);
    }

    // The whole signal in blocks of blockFrames.
    std::vector<float> render(const std::vector<float>& signal, int32_t blockFrames)
    {
        // The last block may be shorter: 1000 frames in blocks of 256 give 256, 256, 256 and 232.
        // blockFrames must be positive, as 0 would loop forever.
        std::vector<float> out(signal.size(), 0.0f);
        for (size_t start = 0; start < signal.size(); start += static_cast<size_t>(blockFrames))
        {
            const size_t frames = std::min(signal.size() - start, static_cast<size_t>(blockFrames));
            process(signal.data() + start, out.data() + start, static_cast<int32_t>(frames));
        }
        return out;
    }

    // The plug-in hands out a pointer to its own data, and the bytes are copied at once so that
    // later calls cannot change the result. A null pointer gives an empty vector.
    std::vector<unsigned char> chunk(bool program)
    {
        void* data = nullptr;
        const intptr_t size = dispatch(effGetChunk, program ? 1 : 0, 0, &data);
        const auto* bytes = static_cast<const unsigned char*>(data);
        return bytes ? std::vector<unsigned char>(bytes, bytes + size)
                     : std::vector<unsigned char>();
    }

private:
    AEffect* m_pEffect = nullptr;
};

// A test signal: a few sines and a click train, deterministic.
inline std::vector<float> makeSignal(size_t frames)
{
    std::vector<float> signal(frames);
    for (size_t i = 0; i < frames; ++i)
    {
        // Time is counted at 44100 Hz, whatever rate the plug-in is set to.
        const double t = static_cast<double>(i) / 44100.0;
        double v = 0.3 * std::sin(2.0 * 3.141592653589793 * 220.0 * t) +
                   0.2 * std::sin(2.0 * 3.141592653589793 * 1375.0 * t);
        // A click falls on frame 0 and then every tenth of a second. The sum stays within 0.3 +
        // 0.2 + 0.4 = 0.9, below full scale.
        if (i % 4410 == 0)
            v += 0.4;
        signal[i] = static_cast<float>(v);
    }
    return signal;
}
