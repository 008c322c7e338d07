#include "host/CPluginRack.h"

#include "host/CAudioChunk.h"
#include "host/CHostError.h"
#include "host/CPluginInstance.h"
#include "host/CPluginLibrary.h"
#include "host/CWorkerPool.h"
#include "host/Names.h"

#include <algorithm>
#include <utility>

namespace
{
// A plug-in with more inputs or outputs than this is taken as broken.
constexpr int32_t kMaxPins = kMaxPlanes;

void checkPins(const AEffect& effect)
{
    if (effect.numOutputs < 1)
        throw CHostError("the plug-in has no outputs");
    if (effect.numInputs > kMaxPins || effect.numOutputs > kMaxPins || effect.numInputs < 0)
        throw CHostError("the plug-in declares " + counted(effect.numInputs, "input") + " and " +
                         counted(effect.numOutputs, "output") + ", more than a host can take");
}
} // namespace

// One instance (or, without one, a plain copy) with its own buffers of one block.
struct CPluginRack::Slot
{
    std::unique_ptr<CPluginInstance> plugin;
    ChannelPlan::Group group;
    int mainInputs;
    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> outputs;
    // What the plug-in is handed. run() aims each pointer anew for every block, at the chunk or at
    // the slot's own buffer.
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;

    Slot(const ChannelPlan& plan, const ChannelPlan::Group& layout, int32_t blockSize)
        : group(layout), mainInputs(plan.mainInputs),
          inputs(static_cast<size_t>(plan.inputs),
                 std::vector<float>(static_cast<size_t>(blockSize))),
          outputs(static_cast<size_t>(plan.outputs),
                  std::vector<float>(static_cast<size_t>(blockSize)))
    {
        for (auto& buffer : inputs)
            inputPointers.push_back(buffer.data());
        for (auto& buffer : outputs)
            outputPointers.push_back(buffer.data());
    }

    // The instance reads its channels where the chunk holds them and writes its outputs
    // straight into the output chunk; missing inputs and unused outputs are its own buffers.
    void run(CAudioChunk& in, CAudioChunk& out)
    {
        for (int32_t b = 0; b < in.getBlockCount(); ++b)
        {
            const int32_t nFrames = in.getFrames(b);
            if (!plugin)
            {
                // Only the group's first channel is copied: the plan without a plug-in is made for
                // one input and one output.
                std::copy_n(in.getBlock(group.firstChannel, b), nFrames,
                            out.getBlock(group.firstOutput, b));
                continue;
            }
            for (size_t i = 0; i < inputs.size(); ++i)
            {
                const int nInput = static_cast<int>(i);
                // With spreadsMono every main input reads channel 0. For a group of one channel
                // and a plug-in with two main inputs and a third one, inputs 0 and 1 get channel
                // 0, and input 2, beyond the group's channels, gets silence. Otherwise input i
                // reads channel i.
                const int nChannel = group.spreadsMono && nInput < mainInputs ? 0 : nInput;
                if (nChannel < group.channels)
                    inputPointers[i] = in.getBlock(group.firstChannel + nChannel, b);
                else
                {
                    // Cleared for every block, because the plug-in gets a writable pointer and may
                    // have left something in the buffer.
                    std::fill_n(inputs[i].begin(), nFrames, 0.0f);
                    inputPointers[i] = inputs[i].data();
                }
            }
            for (size_t o = 0; o < outputs.size(); ++o)
            {
                outputPointers[o] = static_cast<int>(o) < group.outputs
                                        ? out.getBlock(group.firstOutput + static_cast<int>(o), b)
                                        : outputs[o].data();
                // The accumulating process adds to what it finds, so each block has to start from
                // silence.
                std::fill_n(outputPointers[o], nFrames, 0.0f);
            }
            plugin->process(inputPointers.data(), outputPointers.data(), nFrames);
        }
    }
};

CPluginRack::CPluginRack(CPluginLibrary* library, std::unique_ptr<CPluginInstance> first,
                         int fileChannels, int32_t blockSize, int threads,
                         const std::function<void(CPluginInstance&)>& setUp)
    : m_bPassthrough(library == nullptr)
{
    int32_t nInputs = 0;
    int32_t nOutputs = 0;
    if (library)
    {
        if (!first)
            first = library->createInstance();
        checkPins(first->getEffect());
        if (!first->canReplacing() && !first->getEffect().process)
            throw CHostError("the plug-in has no processing function");
        nInputs = first->getEffect().numInputs;
        nOutputs = first->getEffect().numOutputs;
        m_plan = ChannelPlan::make(nInputs, nOutputs, fileChannels);
    }
    else
        m_plan = ChannelPlan::make(1, 1, fileChannels);
    for (const ChannelPlan::Group& group : m_plan.groups)
        m_slots.push_back(std::make_unique<Slot>(m_plan, group, blockSize));
    if (!library)
        return;
    const int nWorkers = std::min<int>(threads, static_cast<int>(m_slots.size()));
    if (nWorkers > 1)
        m_pool = std::make_unique<CWorkerPool>(nWorkers);
    makeInstances(*library, std::move(first), setUp);
    m_nLatency = std::max(m_slots.front()->plugin->getEffect().initialDelay, 0);
    for (const auto& pSlot : m_slots)
        if (pSlot->plugin->getEffect().initialDelay !=
            m_slots.front()->plugin->getEffect().initialDelay)
            throw CHostError("the plug-in's instances report different latencies");
}

void CPluginRack::makeInstances(CPluginLibrary& library, std::unique_ptr<CPluginInstance> first,
                                const std::function<void(CPluginInstance&)>& setUp)
{
    const AEffect& model = first->getEffect();
    const int32_t nInputs = model.numInputs;
    const int32_t nOutputs = model.numOutputs;
    const auto make = [&](Slot& slot)
    {
        slot.plugin = first ? std::move(first) : library.createInstance();
        const AEffect& effect = slot.plugin->getEffect();
        if (effect.numInputs != nInputs || effect.numOutputs != nOutputs)
            throw CHostError("the plug-in's instances declare different inputs or outputs");
    };
    const auto prepare = [&](Slot& slot)
    {
        setUp(*slot.plugin);
        slot.plugin->resume();
    };
    // One instance at a time on this thread, made, set up and resumed: a host may not assume
    // that a plug-in's entry point, effOpen or resume can run on two instances at once.
    for (const auto& pSlot : m_slots)
    {
        make(*pSlot);
        prepare(*pSlot);
    }
}

// Defined here, where Slot and CWorkerPool are complete types, as the unique_ptr members need for
// deleting them.
CPluginRack::~CPluginRack() = default;

void CPluginRack::process(CAudioChunk& in, CAudioChunk& out)
{
    if (!m_pool)
    {
        for (const auto& pSlot : m_slots)
            pSlot->run(in, out);
        return;
    }
    round(&in, &out, nullptr);
    round(nullptr, nullptr, &out);
}

void CPluginRack::round(CAudioChunk* runIn, CAudioChunk* runOut, CAudioChunk* join)
{
    if (join && !join->getInterleaved())
        join = nullptr;
    // The round's items: every instance, then stretches of frames of the join, one per
    // worker. Each instance is its worker's own item (its slot's index modulo the workers),
    // which another worker takes only when that one is late.
    const int nWorkers = m_pool->getWorkerCount();
    const int nRuns = runIn ? static_cast<int>(m_slots.size()) : 0;
    const int nJoins = join ? nWorkers : 0;
    const int64_t nJoinSkip = join ? join->getTotalSkip() : 0;
    const int64_t nJoinFrames = join ? join->getTotalFrames() : 0;
    // Whole cache lines of a plane for each stretch.
    const auto joinEdge = [&](int stretch)
    {
        return stretch == nWorkers
                   ? nJoinFrames
                   : nJoinSkip + ((nJoinFrames - nJoinSkip) * stretch / nWorkers & ~int64_t(15));
    };
    m_pool->runRound(nRuns + nJoins,
                     [&](int item)
                     {
                         if (item < nRuns)
                             m_slots[static_cast<size_t>(item)]->run(*runIn, *runOut);
                         else
                             join->joinInterleaved(joinEdge(item - nRuns),
                                                   joinEdge(item - nRuns + 1));
                     });
    if (join)
        join->setInterleaved(true);
}
