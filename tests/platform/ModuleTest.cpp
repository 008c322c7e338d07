#include "platform/Module.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace
{
void insideThisProgram() {}

// The base of the module that holds an address, as the system tells it.
void* moduleOf(void* address)
{
#ifdef _WIN32
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCWSTR>(address), &module);
    return module;
#else
    Dl_info info{};
    return dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
#endif
}
} // namespace

// Linked statically, the platform code lies in this test program: its base is what is recorded.
TEST(Module, RecordsTheBaseOfTheModuleThatHoldsTheCode)
{
    platform::setModuleHandle(nullptr);
    platform::recordOwnModule();
    void* program = moduleOf(reinterpret_cast<void*>(&insideThisProgram));
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(platform::getModuleHandle(), program);
}
