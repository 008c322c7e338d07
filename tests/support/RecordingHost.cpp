/*
 * Keeps one mutex-guarded record behind a host callback, so effects may call in on any thread
 * while a test reads. The callback appends to the record, the query functions hand out copies, and
 * clearing resets both the calls and the version answer.
 */
#include "tests/support/RecordingHost.h"

#include "vst/Opcodes.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>

namespace testhost
{
namespace
{
constexpr intptr_t kVst24 = 2400;

struct Record
{
    std::mutex guard;
    std::vector<HostCall> calls;
    intptr_t versionAnswer = kVst24;
};

Record& record()
{
    // Built on first use, so even a call made during static initialisation finds a complete
    // record.
    static Record instance;
    return instance;
}
} // namespace

intptr_t recordingHost(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void*,
                       float opt)
{
    Record& r = record();
    std::lock_guard<std::mutex> lock(r.guard);
    r.calls.push_back({effect, opcode, index, value, opt});
    return opcode == audioMasterVersion ? r.versionAnswer : 0;
}

void clearHostCalls()
{
    Record& r = record();
    std::lock_guard<std::mutex> lock(r.guard);
    r.calls.clear();
    r.versionAnswer = kVst24;
}

std::vector<HostCall> hostCalls()
{
    Record& r = record();
    std::lock_guard<std::mutex> lock(r.guard);
    return r.calls;
}

std::vector<HostCall> hostCallsOf(std::initializer_list<int32_t> opcodes)
{
    std::vector<HostCall> found;
    // hostCalls() has copied the list and released the lock before the loop starts, so filtering
    // never blocks a calling thread.
    for (const HostCall& call : hostCalls())
    {
        if (std::find(opcodes.begin(), opcodes.end(), call.opcode) != opcodes.end())
            found.push_back(call);
    }
    return found;
}

std::vector<HostCall> hostCallsOf(int32_t opcode)
{
    return hostCallsOf({opcode});
}

void setVersionAnswer(intptr_t answer)
{
    Record& r = record();
    std::lock_guard<std::mutex> lock(r.guard);
    r.versionAnswer = answer;
}

} // namespace testhost
