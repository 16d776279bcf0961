// Which redirection targets discard the output rather than name a file, as
// a table of cases.
#include <gtest/gtest.h>

#include <string>

#include "tools/qiracmd/dos_command_line.h"

namespace {

TEST(Redirection, OnlyTheNulDeviceDiscardsTheOutput) {
    const struct {
        const char* target;
        bool nul;
    } cases[] = {
        {"NUL", true},      {"nul", true},   {"Nul:", true}, {"C:NUL", true}, {"c:nul:", true},
        {"NUL.TXT", false}, {"NULL", false}, {"NU", false},  {"C:", false},   {"OUT.TXT", false},
        {"C:\\NUL", false}, {"XNUL", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(qiracmd::namesNulDevice(c.target), c.nul) << c.target;
}

TEST(Redirection, TheParsedTargetIsTheOneTested) {
    const auto line = qiracmd::parseCommandLine("copy A.TXT B.TXT >nul");
    ASSERT_TRUE(line && line->output);
    EXPECT_TRUE(qiracmd::namesNulDevice(line->output->target));
    EXPECT_FALSE(line->output->append);
}

}  // namespace
