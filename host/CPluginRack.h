// The plug-in instances that process one file, laid out by a ChannelPlan, and the threads
// they run on. This thread makes, sets up, resumes and closes the instances, one at a time;
// with several instances, a pool processes them side by side: each on its own worker, unless
// another finds that one late, and never on two at once.
#pragma once

#include "host/CChannelPlan.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CAudioChunk;
class CPluginInstance;
class CPluginLibrary;
class CWorkerPool;

class CPluginRack
{
public:
    // Instances from library (none: every channel is copied as it is) for a file of
    // fileChannels, the first of them first when one was made already; setUp prepares each
    // before it is resumed. At most threads workers.
    CPluginRack(CPluginLibrary* library, std::unique_ptr<CPluginInstance> first, int fileChannels,
                int32_t blockSize, int threads, const std::function<void(CPluginInstance&)>& setUp);
    ~CPluginRack();

    const ChannelPlan& getPlan() const { return m_plan; }
    // Without instances every channel is copied as it is.
    bool isPassthrough() const { return m_bPassthrough; }
    int32_t getLatency() const { return m_nLatency; }
    // Whether process runs on a pool, where a chunk can also go through in steps (round).
    bool isOnPool() const { return m_pool != nullptr; }
    // Runs every block of in through the instances into the same blocks of out, which
    // already holds them (addBlock), with the plan's output channels. On a pool, an out made
    // interleaved (as a pool's writer makes its chunks) is joined into its frames after.
    void process(CAudioChunk& in, CAudioChunk& out);
    // On a pool, process's two steps for two successive chunks at once, in one hand-over to
    // the workers: run (the instances from runIn's planes into runOut's) and join (an
    // interleaved out's planes into its frames). Either may be left out (nullptr).
    void round(CAudioChunk* runIn, CAudioChunk* runOut, CAudioChunk* join);

private:
    struct Slot;

    // Makes an instance for every slot (first for the first), then sets each up and resumes it.
    void makeInstances(CPluginLibrary& library, std::unique_ptr<CPluginInstance> first,
                       const std::function<void(CPluginInstance&)>& setUp);

    ChannelPlan m_plan;
    int32_t m_nLatency = 0;
    bool m_bPassthrough;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::unique_ptr<CWorkerPool> m_pool;
};
