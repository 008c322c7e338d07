#include "platform/SystemMessageBox.h"

#include <cstdio>

namespace platform
{

// There is no owner window to put a box on: the message goes to standard error.
void showSystemMessageBox(const char* title, const char* text)
{
    std::fprintf(stderr, "%s: %s\n", title, text);
}

} // namespace platform
