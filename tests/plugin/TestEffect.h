/*
 * Replaces the algorithm of the framework effect by counters, so tests can see when it would be
 * built and run. The caller must run setup() before using parameters or programs, as the
 * constructor does not.
 */
#pragma once

#include "plugin/CPluginBasis.h"
#include "plugin/UnduloFactoryBank.h"
#include "plugin/UnduloOpcodes.h"
#include "plugin/UnduloPlugIn.h"
#include "tests/support/ProductParameters.h"
#include "tests/support/RecordingHost.h"
#include "vst/Opcodes.h"

using namespace testhost;

// The framework effect with the product's parameters and no editor; the algorithm is a
// counter of re-creations and processed calls.
class TestEffect : public CPluginBasis
{
public:
    explicit TestEffect(const char* factoryText = nullptr)
        : CPluginBasis(recordingHost, 1, 1, UnduloPlugIn::kUniqueId, kNumUnduloHostParams,
                       kNumUnduloProgramParams, kNumUnduloPrograms),
          m_pFactoryText(factoryText)
    {
    }

    void setup() override
    {
        m_pStore = new UnduloOpcodes();
        defineProductParameters(*m_pStore);
        // Comes last, since loading program 0 writes into the parameters defined above.
        initPrograms();
    }

    void reinitAlgorithm() override
    {
        // Readiness is withdrawn before waiting, so no new call starts while a running one
        // finishes; it returns only after the new block size is in place.
        m_bReady.store(false);
        waitWhileProcessing();
        ++m_nRecreations;
        m_nAlgoBlockSize.store(m_nBlockSize);
        m_bReady.store(true);
    }

    void processInAlgorithm(float**, float** out, int32_t frames, bool) override
    {
        ++m_nProcessed;
        for (int32_t i = 0; i < frames; ++i)
            out[0][i] = 1.0f;
    }

    using CPluginBasis::configurationChanged;
    int32_t m_nRecreations = 0;
    int32_t m_nProcessed = 0;

protected:
    const char* getFactoryBankText() const override
    {
        return m_pFactoryText ? m_pFactoryText : unduloFactoryBankText();
    }

private:
    // Not owned; the text must outlive setup(). Null selects the factory bank.
    const char* m_pFactoryText;
};
