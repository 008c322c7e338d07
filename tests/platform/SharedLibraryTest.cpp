#include "platform/posix/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
double (*const kNotYetSet)(double) = [](double) { return -1.0; };
}

// A library that is not installed, or a symbol that a loaded library lacks, is "not available"
// (false and a null address), never a dangling pointer; a symbol that exists is the library's
// own function.
TEST(SharedLibrary, FindsOnlyWhatTheNamedLibraryHas)
{
    struct Case
    {
        const char* soname;
        const char* symbol;
        bool loaded;
        bool found;
    } const cases[] = {
        {"libm.so.6", "cos", true, true},
        {"libm.so.6", "undulo_no_such_function", true, false},
        {"libundulo-no-such-library.so.0", "cos", false, false},
        {nullptr, "cos", false, false},
        {"libm.so.6", nullptr, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.soname ? c.soname : "(null)") + " " +
                     (c.symbol ? c.symbol : "(null)"));
        const platform::CSharedLibrary library(c.soname);
        EXPECT_EQ(library.isLoaded(), c.loaded);
        double (*function)(double) = kNotYetSet;
        EXPECT_EQ(library.find(c.symbol, function), c.found);
        if (!c.found)
        {
            EXPECT_EQ(function, nullptr);
            continue;
        }
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function(0.5), std::cos(0.5));
    }
}
