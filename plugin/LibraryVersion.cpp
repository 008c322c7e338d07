/*
 * Compares a required library version with the accepted ones and, when it does not fit, shows a
 * message box and answers false. One check wants an exact match, the other an inclusive range.
 */
#include "plugin/LibraryVersion.h"

#include "platform/MessageBox.h"

#include <cstdio>

namespace
{
void reportVersion(const char* title, const char* format, const LibraryVersion& required)
{
    char version[64];
    std::snprintf(version, sizeof(version), "%d. %d. %d. %d", required.major, required.minor,
                  required.build, required.revision);
    char message[128];
    // The format must hold exactly one %s, which takes the version text.
    std::snprintf(message, sizeof(message), format, version);
    platform::showMessageBox(title, message);
}
} // namespace

bool checkPluginLibVersion(const LibraryVersion& required)
{
    if (required == kPluginLibVersion)
        return true;
    reportVersion("PluginLib", "Please use version: %s", required);
    return false;
}

bool checkStandardLibVersion(const LibraryVersion& required)
{
    if (required >= kStandardLibOldest && required <= kStandardLibNewest)
        return true;
    reportVersion("StandardLib", "Please check version: %s", required);
    return false;
}
