#include <gtest/gtest.h>

#include <string>

#include "installer/installer.h"
#include "tests/installer/scripted_machine.h"

namespace {

class Prompts : public ::testing::Test, public MachineFixture {};

TEST_F(Prompts, WaitYesNoTakesOnlyYAndNInEitherCase) {
    struct Case {
        std::string keys;
        int answer;
        int keysRead;
    };
    const Case cases[] = {
        {"y", 'Y', 1},
        {"n", 'N', 1},
        {"Y", 'Y', 1},
        {"\r\x1b"
         "5xq N",
         'N', 7},
        // An extended key is two codes: the 0 is ignored and the scan code
        // counts like a typed character. 21 is the scan code of the Y key.
        {std::string("\0\x15y", 3), 'Y', 3},
        // Alt-F7 delivers scan code 110, which upper-cases to N.
        {std::string("\0\x6e", 2), 'N', 2},
    };
    for (const auto& c : cases) {
        m.keys.clear();
        m.keysRead = 0;
        m.out.clear();
        addKeys(c.keys);
        EXPECT_EQ(waitYesNo(), c.answer) << c.keys;
        EXPECT_EQ(m.keysRead, c.keysRead) << c.keys;
        EXPECT_EQ(m.out, "");
        EXPECT_EQ(m.rowText(1), "");
    }
}

TEST_F(Prompts, ReadKeyUpperChangesOnlyLowerCaseLetters) {
    const std::pair<int, int> cases[] = {{'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'{', '{'},
                                         {'`', '`'}, {0, 0},     {27, 27},   {0xE1, 0xE1}};
    for (auto [key, expected] : cases) {
        m.keys.push_back(key);
        EXPECT_EQ(readKeyUpper(), expected) << key;
    }
}

TEST_F(Prompts, PrintCentredStartsAtHalfTheRemainingColumns) {
    struct Case {
        int length;
        int column;  // where the text starts, the cursor being at column 5
    };
    const Case cases[] = {{17, 31}, {15, 32}, {40, 20}, {78, 1}, {79, 5}, {80, 5}, {1, 39}, {0, 40}};
    for (const auto& c : cases) {
        dos::clearScreen();
        dos::moveCursor(5, 3);
        std::string text(c.length, 'T');
        printCentred(text.c_str());
        std::string shown = m.cells(3) + m.cells(4);
        std::string expected = std::string(c.column - 1, ' ') + text;
        expected.resize(shown.size(), ' ');
        EXPECT_EQ(shown, expected) << c.length;
        EXPECT_EQ(m.row(), 3 + (c.column - 1 + c.length) / 80);
    }
}

TEST_F(Prompts, TitleStandsOnRowsOneAndTwoWithTheCursorOnRowFour) {
    dos::writeOut("old text\nmore\n");
    drawTitle();
    EXPECT_EQ(m.shownRows(), (std::vector<std::string>{
                                 std::string(30, ' ') + "QIRA Music System",
                                 std::string(31, ' ') + "Install Program",
                             }));
    EXPECT_EQ(m.row(), 4);
    EXPECT_EQ(m.column(), 1);
}

TEST_F(Prompts, PressAnyKeyReturnsTheRawKey) {
    m.keys = {'q', 27, 0};
    EXPECT_EQ(pressAnyKey(), 'q');
    EXPECT_EQ(pressAnyKey(), 27);
    EXPECT_EQ(pressAnyKey(), 0);
    EXPECT_EQ(m.rowText(1), std::string(19, ' ') + "Press Any Key To Continue / ESC to abort");
}

TEST_F(Prompts, ClearLineBlanksTheCursorRowAndLeavesColumnOne) {
    dos::writeOut("above\nChecking available space on drive C...");
    clearLine();
    EXPECT_EQ(m.shownRows(), std::vector<std::string>{"above"});
    EXPECT_EQ(m.row(), 2);
    EXPECT_EQ(m.column(), 1);
}

TEST_F(Prompts, InstallHeaderClearsTheScreen) {
    dos::writeOut("earlier\n");
    showInstallHeader('D', "\\QIRAPLAY\\");
    EXPECT_EQ(m.shownRows(), std::vector<std::string>{"Installing to D:\\QIRAPLAY\\..."});
    EXPECT_EQ(m.row(), 2);
}

}  // namespace
