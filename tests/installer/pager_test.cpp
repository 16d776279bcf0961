#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/installer.h"
#include "tests/installer/scripted_machine.h"

namespace {

const std::string prompt = std::string(19, ' ') + "Press Any Key To Continue / ESC to abort";

std::string numberedLines(int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i) text += "Line " + std::to_string(i) + "\n";
    return text;
}

std::vector<std::string> numberedRows(int first, int count) {
    std::vector<std::string> rows;
    for (int i = first; i < first + count; ++i) rows.push_back("Line " + std::to_string(i));
    return rows;
}

class Pager : public ::testing::Test, public MachineFixture {
protected:
    // Records the screen each time a key is asked for.
    std::vector<std::vector<std::string>> pages;

    void page(const std::string& readme, const std::string& keys) {
        m.files["README"] = readme;
        addKeys(keys);
        showReadme();
        EXPECT_TRUE(m.open.empty()) << "README left open";
    }
    std::vector<std::string> plus(std::vector<std::string> rows, const std::string& last) {
        rows.push_back(last);
        return rows;
    }
};

TEST_F(Pager, TwentyTwoLinesMakeOnePageWithThePromptBelow) {
    page(numberedLines(1, 22), "x");
    EXPECT_EQ(m.shownRows(), plus(numberedRows(1, 22), prompt));
    EXPECT_EQ(m.keysRead, 1);
    EXPECT_EQ(m.row(), 23);
}

TEST_F(Pager, TwentyThreeLinesPauseOnRowTwentyFourThenEndOnAClearedScreen) {
    page(numberedLines(1, 23), " x");
    ASSERT_EQ(m.atKey.size(), 2u);
    EXPECT_EQ(m.atKey[0].rows, plus(numberedRows(1, 23), prompt));
    EXPECT_EQ(m.atKey[0].row, 24);
    EXPECT_EQ(m.atKey[1].rows, std::vector<std::string>{prompt});
    EXPECT_EQ(m.atKey[1].row, 1);
}

TEST_F(Pager, EscapeAtAPagePromptEndsThePaging) {
    page(numberedLines(1, 60), "\x1b");
    EXPECT_EQ(m.shownRows(), plus(numberedRows(1, 23), prompt));
    EXPECT_EQ(m.keysRead, 1);
}

TEST_F(Pager, EscapeAtTheLastPromptEndsToo) {
    page(numberedLines(1, 5), "\x1b");
    EXPECT_EQ(m.shownRows(), plus(numberedRows(1, 5), prompt));
}

TEST_F(Pager, PagesFollowEachOther) {
    page(numberedLines(1, 50), "abc");
    ASSERT_EQ(m.atKey.size(), 3u);
    EXPECT_EQ(m.atKey[0].rows, plus(numberedRows(1, 23), prompt));
    EXPECT_EQ(m.atKey[1].rows, plus(numberedRows(24, 23), prompt));
    EXPECT_EQ(m.atKey[2].rows, plus(numberedRows(47, 4), prompt));
}

TEST_F(Pager, ExtendedKeyAtAPromptIsTwoKeys) {
    // The 0 continues the paging; the scan code answers the next prompt.
    page(numberedLines(1, 23), std::string("\0\x1b", 2));
    EXPECT_EQ(m.shownRows(), std::vector<std::string>{prompt});
    EXPECT_EQ(m.keysRead, 2);
}

TEST_F(Pager, LongLinesShowInPiecesOfSeventyNine) {
    const std::string s79(79, 's');
    const std::string l100 = std::string(79, 'a') + std::string(21, 'b');
    page("first\n" + s79 + "\n" + l100 + "\nlast\n", "x");
    EXPECT_EQ(m.shownRows(),
              (std::vector<std::string>{"first", s79, "", std::string(79, 'a'), std::string(21, 'b'), "last", prompt}));
}

TEST_F(Pager, CrLfLineEndsAndCtrlZ) {
    page(
        "one\r\ntwo\r\n\x1a"
        "hidden\r\n",
        "x");
    EXPECT_EQ(m.shownRows(), (std::vector<std::string>{"one", "two", prompt}));
}

TEST_F(Pager, ANulByteCutsItsLineAndThePagingGoesOn) {
    page(std::string("one\r\n\0two\r\nthree\r\nfour\0five\r\n", 29), "x");
    EXPECT_EQ(m.shownRows(), (std::vector<std::string>{"one", "", "three", "four", prompt}));
    EXPECT_EQ(m.keysRead, 1);
}

TEST_F(Pager, LastLineWithoutLineEndIsShown) {
    page("one\ntwo", "x");
    EXPECT_EQ(m.shownRows(), (std::vector<std::string>{"one", "two", prompt}));
}

TEST_F(Pager, EmptyReadmeGivesTheEndPromptAlone) {
    dos::writeOut("before\n");
    page("", "x");
    EXPECT_EQ(m.shownRows(), std::vector<std::string>{prompt});
}

TEST_F(Pager, NoReadmeLeavesACleanScreenAndReadsNoKey) {
    dos::writeOut("before\n");
    m.keys = {'x'};
    showReadme();
    EXPECT_TRUE(m.shownRows().empty());
    EXPECT_EQ(m.keysRead, 0);
}

TEST_F(Pager, PausesOnlyWhenALineEndsExactlyOnRowTwentyFour) {
    // Line 23 is ten tabs: eighty columns that wrap, so its line end takes
    // the cursor to row 25 and no page prompt comes again before the end.
    std::string readme = numberedLines(1, 22) + std::string(10, '\t') + "\n" + numberedLines(24, 40);
    page(readme, "x");
    EXPECT_EQ(m.keysRead, 1);
    EXPECT_EQ(m.rowText(25), prompt);
    EXPECT_EQ(m.rowText(24), "Line 63");
}

}  // namespace
