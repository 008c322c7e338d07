// The Windows library entry: records the module instance handle it is given (the same for
// every reason code), through which the resources are found, and accepts every reason.
#include "platform/Module.h"

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/)
{
    platform::setModuleHandle(instance);
    return TRUE;
}
