#include "host/CRenderJob.h"

#include "host/CAudioChunk.h"
#include "host/CFileReader.h"
#include "host/CFileWriter.h"
#include "host/CHostError.h"
#include "host/COutputFile.h"
#include "host/CPluginInstance.h"
#include "host/CPluginLibrary.h"
#include "host/CPluginRack.h"
#include "host/CProgressBar.h"
#include "host/CSoundFile.h"
#include "host/CWriteback.h"
#include "host/PresetFile.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

namespace
{
// The instance that checks the command line's settings is set up as an instance of a run.
constexpr float kCheckSampleRate = 44100.0f;
constexpr int32_t kCheckBlockSize = 512;
} // namespace

InstanceSetUp InstanceSetUp::resolve(CPluginLibrary& library, const PluginSetUpRequest& request)
{
    const std::unique_ptr<CPluginInstance> pProbe = library.createInstance();
    return resolveOn(*pProbe, request, kCheckSampleRate, kCheckBlockSize);
}

InstanceSetUp InstanceSetUp::resolveOn(CPluginInstance& plugin, const PluginSetUpRequest& request,
                                       float sampleRate, int32_t blockSize)
{
    InstanceSetUp setUp;
    setUp.presetPath = request.presetPath;
    setUp.checked = true;
    setUp.inputs = plugin.getEffect().numInputs;
    setUp.outputs = plugin.getEffect().numOutputs;
    setUp.apply(plugin, sampleRate, blockSize);
    if (!request.program.empty())
    {
        setUp.program = findProgram(plugin, request.program);
        plugin.setProgram(setUp.program);
    }
    // Each one is checked where the ones before it left the plug-in.
    for (const ParameterRequest& parameter : request.parameters)
    {
        setUp.parameters.push_back(resolveParameter(plugin, parameter));
        applyParameter(plugin, setUp.parameters.back());
    }
    return setUp;
}

void InstanceSetUp::apply(CPluginInstance& plugin, float sampleRate, int32_t blockSize) const
{
    plugin.open(sampleRate, blockSize);
    if (!presetPath.empty())
        loadPreset(plugin, presetPath);
    if (program >= 0)
        plugin.setProgram(program);
    for (const ParameterAction& action : parameters)
        applyParameter(plugin, action);
}

CRenderJob::CRenderJob(CPluginLibrary* library, const InstanceSetUp& givenSetUp,
                       const RenderSettings& settings, const PluginSetUpRequest* toCheck,
                       std::mutex* pluginCalls)
    : m_settings(settings), m_pPluginCalls(pluginCalls)
{
    std::unique_ptr<CPluginInstance> pFirst;
    InstanceSetUp checkedSetUp;
    const InstanceSetUp& setUp = library && toCheck ? checkedSetUp : givenSetUp;
    int32_t nInputs = setUp.inputs;
    int32_t nOutputs = setUp.outputs;
    if (library && !setUp.checked)
    {
        pFirst = library->createInstance();
        nInputs = pFirst->getEffect().numInputs;
        nOutputs = pFirst->getEffect().numOutputs;
    }
    try
    {
        m_input = std::make_unique<CSoundFile>(
            CSoundFile::openForReading(settings.inputPath, settings.rawInput));
    }
    catch (const CHostError&)
    {
        // A wrong setting is the command line's fault, reported before the input's.
        if (library && toCheck)
            InstanceSetUp::resolveOn(*pFirst, *toCheck, kCheckSampleRate, kCheckBlockSize);
        throw;
    }
    const SF_INFO& inputInfo = m_input->getInfo();
    const float fRate = static_cast<float>(inputInfo.samplerate);
    // The first instance, set up by its check, is not set up again.
    const CPluginInstance* pSetUpAlready = nullptr;
    if (library && toCheck)
    {
        checkedSetUp = InstanceSetUp::resolveOn(*pFirst, *toCheck, fRate, settings.blockSize);
        pSetUpAlready = pFirst.get();
    }
    if (inputInfo.channels > kMaxPlanes)
        throw CHostError("more than " + std::to_string(kMaxPlanes) + " channels in");
    // Reading starts at once, beside the making of the instances.
    const int32_t nChunkFrames =
        std::min(kChunkFrames, kChunkSamples / std::max(inputInfo.channels, 1));
    m_nBlocksPerChunk = std::max<int32_t>(1, nChunkFrames / settings.blockSize);
    // On a pool, the reader splits the frames into planes as it reads (it has time to spare,
    // and does so for the first chunks while the instances are made); the workers join the
    // processed planes into frames beside the instances' work, so that the writer, the
    // slowest of the three, only calls libsndfile.
    const size_t nInstances =
        library ? ChannelPlan::make(nInputs, nOutputs, inputInfo.channels).groups.size() : 0;
    const int64_t nChunkSamples =
        int64_t{m_nBlocksPerChunk} * settings.blockSize * inputInfo.channels;
    const int nThreads =
        nInstances > 1 && nChunkSamples >= kPoolChunkSamples ? settings.threads : 1;
    m_bOnPool = nThreads > 1;
    m_reader = std::make_unique<CFileReader>(*m_input, settings.blockSize, m_nBlocksPerChunk,
                                             m_bOnPool ? kPoolChunksInFlight : kChunksInFlight);
    m_rack = std::make_unique<CPluginRack>(library, std::move(pFirst), inputInfo.channels,
                                           settings.blockSize, nThreads,
                                           [&](CPluginInstance& plugin)
                                           {
                                               if (&plugin != pSetUpAlready)
                                                   setUp.apply(plugin, fRate, settings.blockSize);
                                           });
    const int nChannels = m_rack->getPlan().outputChannels;
    if (nChannels > kMaxPlanes)
        throw CHostError("more than " + std::to_string(kMaxPlanes) + " channels out");
    const int nFormat = chooseOutputFormat(settings.outputPath, settings.format, inputInfo.format,
                                           nChannels, inputInfo.samplerate);
    m_outputFile = std::make_unique<COutputFile>(settings.outputPath);
    m_output = std::make_unique<CSoundFile>(CSoundFile::create(
        m_outputFile->getWritePath(), settings.outputPath, nFormat, nChannels, inputInfo.samplerate,
        nChannels == inputInfo.channels ? m_input->getChannelMap() : std::vector<int>()));
}

CRenderJob::~CRenderJob()
{
    // The output is closed before its temporary file goes; the reader stops before its file
    // is closed (the members' order).
    m_output.reset();
    m_reader.reset();
    if (m_closer.joinable())
        m_closer.join();
    else
        closeInstances();
}

void CRenderJob::closeInstances() noexcept
{
    std::unique_lock<std::mutex> lock;
    if (m_pPluginCalls)
        lock = std::unique_lock<std::mutex>(*m_pPluginCalls);
    m_rack.reset();
}

int64_t CRenderJob::getFrames() const
{
    return m_input->hasLength() ? m_input->getInfo().frames : 0;
}

int64_t CRenderJob::getFramesToProcess() const
{
    if (!m_input->hasLength())
        return 0;
    const int32_t nLatency = m_settings.keepLatency ? 0 : m_rack->getLatency();
    return getFrames() + nLatency +
           tailFrames(m_settings.tailSeconds, m_input->getInfo().samplerate);
}

int64_t CRenderJob::tailFrames(double seconds, int rate)
{
    return static_cast<int64_t>(seconds * static_cast<double>(rate) + 0.5);
}

double CRenderJob::getSeconds() const
{
    return static_cast<double>(getFrames()) / std::max(m_input->getInfo().samplerate, 1);
}

void CRenderJob::run(CProgressBar& progress)
{
    // The file is read ahead and written behind on threads of their own; the instances run
    // on this thread or on the rack's pool, chunk by chunk in the file's order.
    const int32_t nBlock = m_settings.blockSize;
    const int32_t nBlocksPerChunk = m_nBlocksPerChunk;
    CFileReader& reader = *m_reader;
    // A file that replaces another goes to the disk as it is written: the rename that puts it
    // in place would otherwise flush all of it at the end.
    std::unique_ptr<CWriteback> pWriteback;
    if (m_outputFile->replacesFile())
        pWriteback = std::make_unique<CWriteback>(m_outputFile->getWritePath());
    CFileWriter writer(*m_output, nBlock, nBlocksPerChunk,
                       m_bOnPool ? kPoolChunksInFlight : kChunksInFlight, m_bOnPool,
                       pWriteback.get());
    const int32_t nLatency = m_settings.keepLatency ? 0 : m_rack->getLatency();
    int64_t nToSkip = nLatency;
    int64_t nTailLeft =
        nLatency + tailFrames(m_settings.tailSeconds, m_input->getInfo().samplerate);

    // A chunk from the writer with in's blocks, the latency's frames marked to be skipped.
    const auto outputFor = [&](const CAudioChunk& in)
    {
        CAudioChunk* pOut = writer.acquire();
        for (int32_t b = 0; b < in.getBlockCount(); ++b)
        {
            const int32_t nBlockFrames = in.getFrames(b);
            const int64_t nSkip = std::min<int64_t>(nToSkip, nBlockFrames);
            nToSkip -= nSkip;
            pOut->addBlock(nBlockFrames, static_cast<int32_t>(nSkip));
        }
        return pOut;
    };
    const auto submit = [&](CAudioChunk* out)
    {
        writer.submit(out);
        progress.add(out->getTotalFrames());
    };
    const auto runChunk = [&](CAudioChunk& in)
    {
        CAudioChunk* pOut = outputFor(in);
        // The passthrough hands the samples over as they are.
        if (m_rack->isPassthrough())
            pOut->swap(in);
        else
            m_rack->process(in, *pOut);
        submit(pOut);
    };

    if (m_rack->isOnPool())
    {
        // Two chunks at a time in every hand-over to the workers: this one run through the
        // instances, the one before joined into its frames. The first is joined at once, on
        // its own, as the writer waits for it.
        CAudioChunk* pToJoin = nullptr;
        bool bFirst = true;
        while (CAudioChunk* pIn = reader.next())
        {
            CAudioChunk* pOut = outputFor(*pIn);
            m_rack->round(pIn, pOut, pToJoin);
            if (pToJoin)
                submit(pToJoin);
            reader.release(pIn);
            pToJoin = pOut;
            if (bFirst)
            {
                m_rack->round(nullptr, nullptr, pToJoin);
                submit(pToJoin);
                pToJoin = nullptr;
                bFirst = false;
            }
        }
        if (pToJoin)
        {
            m_rack->round(nullptr, nullptr, pToJoin);
            submit(pToJoin);
        }
    }
    else
        while (CAudioChunk* pIn = reader.next())
        {
            runChunk(*pIn);
            reader.release(pIn);
        }
    if (reader.hasFailed())
    {
        // What came before the read error is written first: a write error there came first.
        writer.finish();
        reader.throwIfFailed();
    }
    // Past the end of the file: silence pushes the latency's worth of output out, and the
    // asked tail after it, in chunks of at most the blocks it needs (the passthrough, which has
    // neither, would trade its chunks with the writer's).
    const int64_t nTailBlocks = (nTailLeft + nBlock - 1) / nBlock;
    CAudioChunk silence(m_input->getInfo().channels, nBlock,
                        m_rack->isPassthrough() ? nBlocksPerChunk
                                                : static_cast<int32_t>(std::clamp<int64_t>(
                                                      nTailBlocks, 1, nBlocksPerChunk)));
    silence.zeroSamples();
    while (nTailLeft > 0)
    {
        silence.clear();
        while (!silence.isFull() && nTailLeft > 0)
        {
            const int32_t nCount = static_cast<int32_t>(std::min<int64_t>(nTailLeft, nBlock));
            silence.addBlock(nCount);
            nTailLeft -= nCount;
        }
        runChunk(silence);
    }
    writer.finish();
    pWriteback.reset();
    m_output->close();
    m_outputFile->commit();
    // With the output in place, the instances are closed (one after the other, as they were
    // made) on a thread of their own while this one frees a file the output replaced and
    // takes down the reading and writing.
    try
    {
        m_closer = std::jthread([this] { closeInstances(); });
    }
    catch (const std::system_error&)
    {
        closeInstances();
    }
    // A file that the output replaced is freed here, beside the closing.
    m_outputFile->releaseReplaced();
}
