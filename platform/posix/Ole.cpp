#include "platform/Ole.h"

namespace platform
{

// Linux has no OLE: editors start and stop it symmetrically, and nothing happens.
void oleStart() {}
void oleStop() {}

} // namespace platform
