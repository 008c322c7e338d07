#pragma once

#include <functional>

namespace platform
{

// A modal error message without owner window. On Linux it is written to standard error as
// "title: text"; a sink installed by a test receives it instead.
void showMessageBox(const char* title, const char* text);

using MessageSink = std::function<void(const char* title, const char* text)>;

// Installs a sink for every message (an empty one restores the default); answers the previous.
MessageSink setMessageSink(MessageSink sink);

} // namespace platform
