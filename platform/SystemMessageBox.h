#pragma once

namespace platform
{

// The system's own message box, shown when no sink is installed (implemented per system).
// Title and text are never null.
void showSystemMessageBox(const char* title, const char* text);

} // namespace platform
