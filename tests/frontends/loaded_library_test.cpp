// The loader of the libraries picshow opens when it needs them: a function
// found in a library that loads, and otherwise the error that picshow's
// message passes on, naming the library and the function; the functions
// looked up once for the whole run.
#include "host/loaded_library.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct LookupCase {
    const char* library;
    const char* symbol;
    bool found;
    std::string mentions;  // in the error; empty: no error
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.library << " " << c.symbol; }

class Lookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, FindsTheFunctionOrSaysWhyNot) {
    const LookupCase& c = GetParam();
    host::LoadedLibrary library(c.library);
    pid_t (*function)() = nullptr;
    EXPECT_EQ(library.find(function, c.symbol), c.found);
    EXPECT_EQ(function != nullptr, c.found);
    if (c.mentions.empty()) {
        EXPECT_EQ(library.error(), "");
    } else {
        EXPECT_NE(library.error().find(c.mentions), std::string::npos) << library.error();
    }
    if (function) {
        EXPECT_EQ(function(), getpid());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Lookup,
                         ::testing::Values(LookupCase{"libc.so.6", "getpid", true, ""},
                                           LookupCase{"libc.so.6", "picshow_no_such_function", false,
                                                      "libc.so.6 has no picshow_no_such_function"},
                                           LookupCase{"libpicshow-no-such-library.so.0", "getpid", false,
                                                      "libpicshow-no-such-library.so.0"}));

struct Found {
    pid_t (*getpid)() = nullptr;
};
int lookups = 0;
void findGetpid(host::LoadedLibrary& library, Found& functions) {
    ++lookups;
    library.find(functions.getpid, "getpid");
}

struct Missing {
    pid_t (*absent)() = nullptr;
};
void findAbsent(host::LoadedLibrary& library, Missing& functions) {
    library.find(functions.absent, "picshow_no_such_function");
}

TEST(LoadOnce, LooksTheFunctionsUpOnceForTheRun) {
    std::string error;
    const Found* first = host::loadOnce("libc.so.6", findGetpid, error);
    const Found* again = host::loadOnce("libc.so.6", findGetpid, error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(first, again);
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(first->getpid(), getpid());
    EXPECT_EQ(error, "");
}

TEST(LoadOnce, ReportsAMissingFunctionOnEveryCall) {
    for (int call = 0; call < 2; ++call) {
        std::string error;
        EXPECT_EQ(host::loadOnce("libc.so.6", findAbsent, error), nullptr);
        EXPECT_EQ(error, "libc.so.6 has no picshow_no_such_function");
    }
}

}  // namespace
