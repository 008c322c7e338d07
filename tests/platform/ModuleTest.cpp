#include "platform/Module.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
void insideThisProgram() {}
} // namespace

// Linked statically, the platform code lies in this test program: its base is what is recorded.
TEST(Module, RecordsTheBaseOfTheModuleThatHoldsTheCode)
{
    platform::setModuleHandle(nullptr);
    platform::recordOwnModule();
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&insideThisProgram), &info), 0);
    EXPECT_NE(platform::getModuleHandle(), nullptr);
    EXPECT_EQ(platform::getModuleHandle(), info.dli_fbase);
}
