#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "installer/installer.h"
#include "tests/installer/scripted_machine.h"

namespace {

struct EditCase {
    const char* name;
    uint16_t flags;
    int16_t maxLength;
    std::string start;
    std::string keys;  // ends with the Enter that is accepted
    std::string stored;
    std::string shown;  // after the question "Q? "
};

const std::string fortyFive(45, 'x');
const std::string fortyOne(41, 'X');

const EditCase editCases[] = {
    {"default directory accepted", 0x124, 50, "\\QIRAPLAY", "\r", "\\QIRAPLAY", "\\QIRAPLAY"},
    {"upper stored and echoed", 0x124, 50, "", "games\r", "GAMES", "GAMES"},
    {"typed key echoed without echo bit", 0x24, 50, "", "games\r", "GAMES", "games"},
    {"lower wins over upper", 0x164, 50, "", "GaMeS\r", "games", "games"},
    {"capitalise alone", 0x184, 50, "", "hello wORLD\r", "Hello WORLD", "Hello WORLD"},
    {"capitalise wins at start and after blank", 0x1E4, 50, "", "hELLO wORLD\r", "Hello World", "Hello World"},
    {"upper changes only a to z", 0x124, 50, "", "a{`~\xe4\r", "A{`~\xe4", "A{`~\xe4"},
    {"lower changes only A to Z", 0x144, 50, "", "Z[@\xc4\r", "z[@\xc4", "z[@\xc4"},
    {"filter refuses control codes and colon", 0x124, 50, "",
     "c:\x1b\x09\x01"
     "d\r",
     "CD", "CD"},
    {"extended key: 0 refused, scan code stored", 0x124, 50, "", std::string("\0\x4b\0\x10\r", 5), "K", "K"},
    {"without filter nothing refused or converted", 0x160, 50, "", "a:\x1b\r", "a:\x1b", "a:\x1b"},
    {"bits 8 and 10 have no effect", 0x13C, 50, "", "games\r", "GAMES", "GAMES"},
    {"not empty ignores Enter on empty text", 0x02, 50, "", "\rx\r", "x", "x"},
    {"must fill ignores a short text", 0x01, 3, "", "ab\rc\r", "abc", "abc"},
    {"must fill accepts an empty text", 0x01, 3, "", "\r", "", ""},
    {"must fill and not empty", 0x03, 3, "", "\ra\rbc\r", "abc", "abc"},
    {"keys beyond the limit ignored", 0x124, 50, "\\QIRAPLAY", fortyFive + "\r", "\\QIRAPLAY" + fortyOne,
     "\\QIRAPLAY" + fortyOne},
    {"backspace erases on screen", 0x124, 50, "\\QIRAPLAY", "\b\b\b\b\bx\r", "\\QIRX", "\\QIRX"},
    {"backspace on empty text does nothing", 0x124, 50, "", "\b\b\r", "", ""},
    {"line feed is Enter", 0x124, 50, "", "ab\n", "AB", "AB"},
    {"backspace works at the limit", 0x124, 3, "ABC", "\bd\r", "ABD", "ABD"},
    {"start longer than the limit is not lengthened", 0x124, 3, "ABCDE", "x\r", "ABCDE", "ABCDE"},
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class Editor : public ::testing::TestWithParam<EditCase>, public MachineFixture {};

TEST_P(Editor, StoresEchoesAndReturns) {
    const EditCase& c = GetParam();
    char text[128];
    std::memset(text, '#', sizeof text);
    std::memcpy(text, c.start.c_str(), c.start.size() + 1);
    addKeys(c.keys);
    dos::writeOut("Q? ");

    int16_t length = editLine(text, c.maxLength, c.flags);

    EXPECT_EQ(std::string(text), c.stored);
    EXPECT_EQ(length, int16_t(c.stored.size()));
    EXPECT_TRUE(m.keys.empty()) << "the editor returned before its last key";
    std::string expectedRow = "Q? " + c.shown;
    expectedRow.erase(expectedRow.find_last_not_of(' ') + 1);
    EXPECT_EQ(m.rowText(1), expectedRow);
    // Enter is not echoed: the cursor stays behind the text.
    EXPECT_EQ(m.column(), 4 + int(c.shown.size()));
    size_t untouched = std::max<size_t>(c.maxLength, c.start.size()) + 1;
    for (size_t i = untouched; i < sizeof text; ++i) ASSERT_EQ(text[i], '#') << i;
}

INSTANTIATE_TEST_SUITE_P(FlagTable, Editor, ::testing::ValuesIn(editCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace
