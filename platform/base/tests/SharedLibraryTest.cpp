// A C library opened on its first use: a table of its functions is filled
// from the library the program names, and a library or a function that is
// missing is told by name instead of crashing the call that needed it.

#include "base/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct MathCalls
{
    decltype(&::cos) cos = nullptr;
    decltype(&::sqrt) sqrt = nullptr;
};

void BindMath(SharedLibrary& library, MathCalls& calls)
{
    library.Bind("cos", calls.cos);
    library.Bind("sqrt", calls.sqrt);
}

struct MissingLibraryCalls
{
    void (*anything)() = nullptr;
};

void BindMissingLibrary(SharedLibrary& library, MissingLibraryCalls& calls)
{
    library.Bind("anything", calls.anything);
}

struct MissingFunctionCalls
{
    decltype(&::cos) cos = nullptr;
    void (*absent)() = nullptr;
};

void BindMissingFunction(SharedLibrary& library, MissingFunctionCalls& calls)
{
    library.Bind("cos", calls.cos);
    library.Bind("corvane_no_such_function", calls.absent);
}
} // namespace

TEST(SharedLibrary, TheTableCallsTheLibraryItNamesAndIsFilledOnce)
{
    std::string error = "left over";
    const MathCalls* math = OpenLibraryCalls<MathCalls>("libm.so.6", BindMath, error);
    ASSERT_NE(math, nullptr) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_DOUBLE_EQ(math->cos(0.0), 1.0);
    EXPECT_DOUBLE_EQ(math->sqrt(16.0), 4.0);
    EXPECT_EQ(OpenLibraryCalls<MathCalls>("libm.so.6", BindMath, error), math);
}

TEST(SharedLibrary, AMissingLibraryOrFunctionIsToldByNameEachTimeItIsAsked)
{
    std::string error;
    EXPECT_EQ(
        OpenLibraryCalls<MissingLibraryCalls>("libcorvane-absent.so.9", BindMissingLibrary, error),
        nullptr);
    EXPECT_NE(error.find("libcorvane-absent.so.9 is not installed"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(
        OpenLibraryCalls<MissingLibraryCalls>("libcorvane-absent.so.9", BindMissingLibrary, error),
        nullptr);
    EXPECT_FALSE(error.empty()) << "a later call is told again";

    EXPECT_EQ(OpenLibraryCalls<MissingFunctionCalls>("libm.so.6", BindMissingFunction, error),
              nullptr);
    EXPECT_NE(error.find("libm.so.6 lacks the function corvane_no_such_function"),
              std::string::npos)
        << error;
}
