#pragma once

namespace platform
{

// Starts and stops the process's OLE support for an editor (counted: every start needs one
// stop). Nothing to do on Linux.
void oleStart();
void oleStop();

} // namespace platform
