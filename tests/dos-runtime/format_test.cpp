// The DOS programs' own formatter against the C library's printf, for the
// conversions the installer uses.
#include "dos/runtime/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

std::string dosFormat(int16_t room, const char* format, ...) {
    std::string text(std::size_t(room > 0 ? room : 1), '\x7F');
    va_list args;
    va_start(args, format);
    const int16_t length = formatText(text.data(), room, format, args);
    va_end(args);
    return text.substr(0, std::size_t(room > 0 ? room - 1 : 0)).c_str() + std::string("|") + std::to_string(length);
}

std::string hostFormat(int16_t room, const char* format, ...) {
    std::string text(std::size_t(room > 0 ? room : 1), '\0');
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text.data(), std::size_t(room), format, args);
    va_end(args);
    return std::string(text.c_str()) + "|" + std::to_string(length);
}

TEST(DosFormat, AgreesWithPrintf) {
    EXPECT_EQ(dosFormat(200, "%-50s   %3ldk    (y/n)? ", "README file", 11L),
              hostFormat(200, "%-50s   %3ldk    (y/n)? ", "README file", 11L));
    EXPECT_EQ(dosFormat(200, "%53s%ldk\n", "", 646L), hostFormat(200, "%53s%ldk\n", "", 646L));
    EXPECT_EQ(dosFormat(200, "Install to %c:%s ? ", 'C', "\\QIRAPLAY"),
              hostFormat(200, "Install to %c:%s ? ", 'C', "\\QIRAPLAY"));
    EXPECT_EQ(dosFormat(200, "%ld %ld %3ld", 0L, -5L, 1234L), hostFormat(200, "%ld %ld %3ld", 0L, -5L, 1234L));
    EXPECT_EQ(dosFormat(200, "%ld", long(INT32_MIN)), hostFormat(200, "%ld", long(INT32_MIN)));
    EXPECT_EQ(dosFormat(200, "100%% %s", "done"), hostFormat(200, "100%% %s", "done"));
}

TEST(DosFormat, CutsToTheBufferAndCountsTheWholeText) {
    EXPECT_EQ(dosFormat(8, "%-50s|", "abc"), hostFormat(8, "%-50s|", "abc"));
    EXPECT_EQ(dosFormat(1, "%s", "abc"), hostFormat(1, "%s", "abc"));
}

}  // namespace
