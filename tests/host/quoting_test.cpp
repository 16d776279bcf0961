// Names and values quoted for messages: nothing in them reaches the
// terminal as a control byte, bash reads each back as the very bytes it
// stands for, and clean names stand as they are.
#include "host/quoting.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace host {
namespace {

// What bash makes of `words` in `printf %s WORDS`: the bytes they stand for.
// The script is a file of this call's own: tests run side by side.
std::string throughBash(const std::string& words) {
    std::string file = ::testing::TempDir() + "quoting_words.XXXXXX";
    const int descriptor = ::mkstemp(file.data());
    if (descriptor < 0) return "(no script file)";
    const std::string script = "printf %s " + words;
    const bool written = ::write(descriptor, script.data(), script.size()) == ssize_t(script.size());
    ::close(descriptor);
    std::string text = written ? "" : "(script not written)";
    if (std::FILE* pipe = written ? ::popen(("bash " + file).c_str(), "r") : nullptr) {
        char buffer[256];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
        ::pclose(pipe);
    }
    ::unlink(file.c_str());
    return text;
}

// No C0 control, DEL or C1 control, raw or in UTF-8, and nothing that is
// no UTF-8.
bool safeForTerminal(const std::string& text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = uint8_t(text[at]);
        if (byte < 0x20 || byte == 0x7F) return false;
        if (byte < 0x80) continue;
        const int more = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC2 ? 1 : -1;
        if (more < 0 || at + more >= text.size()) return false;
        if (byte == 0xC2 && uint8_t(text[at + 1]) < 0xA0) return false;
        for (int i = 1; i <= more; ++i)
            if ((uint8_t(text[at + i]) & 0xC0) != 0x80) return false;
        at += more;
    }
    return true;
}

const struct {
    const char* name;
    std::string text;
} names[] = {
    {"plain", "PIC.EXE"},
    {"a folder with blanks", "/tmp/my pictures/PIC.EXE"},
    {"an apostrophe", "it's.exe"},
    {"a backslash", "SUB\\X.TXT"},
    {"UTF-8 letters", "Bild-\xc3\xa4\xe6\x97\xa5.exe"},
    {"ESC and a colour", "\x1b[31mred"},
    {"an OSC 52 clipboard write", "\x1b]52;c;ZWNobyBwd25lZA==\x07.EXE"},
    {"an OSC title ended by ST", "\x1b]0;owned\x1b\\"},
    {"C1 CSI as a raw byte",
     "\x9b"
     "31mX"},
    {"C1 CSI in UTF-8",
     "\xc2\x9b"
     "31mX"},
    {"C1 OSC in UTF-8, then an apostrophe",
     "\xc2\x9d"
     "0;x\xc2\x9c'"},
    {"a line end and a tab", "two\nlines\tand"},
    {"DEL", "a\x7f"},
    {"bytes that are no UTF-8", "\xff\xfe\xc0\xaf\xed\xa0\x80"},
    {"a sequence cut short", "x\xe6\x97"},
    {"empty", ""},
};

TEST(QuotedName, IsSafeAndReadsBackAsTheName) {
    for (const auto& test : names) {
        SCOPED_TRACE(test.name);
        const std::string shown = quotedName(test.text);
        EXPECT_TRUE(safeForTerminal(shown)) << shown;
        if (shown != test.text) {
            EXPECT_EQ(throughBash(shown), test.text);
        }
    }
}

TEST(QuotedName, LeavesACleanNameAsItIsAndQuotesTheOthersAsCoreutils) {
    EXPECT_EQ(quotedName("/tmp/my pictures/it's.EXE"), "/tmp/my pictures/it's.EXE");
    EXPECT_EQ(quotedName("Bild-\xc3\xa4.exe"), "Bild-\xc3\xa4.exe");
    EXPECT_EQ(quotedName("EVIL\x1b]0;x\x07.EXE"), "'EVIL'$'\\033'']0;x'$'\\a''.EXE'");
    EXPECT_EQ(quotedName("a\nb"), "'a'$'\\n''b'");
    EXPECT_EQ(quotedName("\x9b"), "$'\\233'");
    EXPECT_EQ(quotedName("it's\t"), "'it'\\''s'$'\\t'");
}

TEST(QuotedValue, IsSafeAndReadsBackInCsWay) {
    for (const auto& test : names) {
        SCOPED_TRACE(test.name);
        const std::string shown = quotedValue(test.text);
        EXPECT_TRUE(safeForTerminal(shown)) << shown;
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown.front(), '\'');
        EXPECT_EQ(shown.back(), '\'');
        // bash's $'...' reads C's escapes.
        EXPECT_EQ(throughBash("$" + shown), test.text);
    }
    EXPECT_EQ(quotedValue("x"), "'x'");
    EXPECT_EQ(quotedValue("\x1b[2J"), "'\\033[2J'");
}

}  // namespace
}  // namespace host
