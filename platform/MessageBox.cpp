/*
 * Passes each message to the installed sink, or to the system's message box while the sink is
 * empty, with null texts replaced by empty ones.
 */
#include "platform/MessageBox.h"

#include "platform/SystemMessageBox.h"

#include <utility>

namespace platform
{
namespace
{
// Constructed on first use, so even calls during static initialisation find it ready.
MessageSink& sink()
{
    static MessageSink s_sink;
    return s_sink;
}
} // namespace

void showMessageBox(const char* title, const char* text)
{
    const char* t = title ? title : "";
    const char* m = text ? text : "";
    if (sink())
    {
        sink()(t, m);
        return;
    }
    showSystemMessageBox(t, m);
}

MessageSink setMessageSink(MessageSink next)
{
    return std::exchange(sink(), std::move(next));
}

} // namespace platform
