// The screen model (teletype output, wrapping at column 80, scrolling) and
// the terminal's key sequences in DOS's codes.
#include <gtest/gtest.h>

#include <deque>

#include "installer/platform/posix/key_decoder.h"
#include "installer/platform/posix/screen_model.h"

namespace {

using dos::posix::ScreenModel;

std::string feed(ScreenModel& screen, const std::string& text) {
    std::string terminal;
    for (const char c : text) screen.put(static_cast<unsigned char>(c), terminal);
    return terminal;
}

TEST(ScreenModel, WritesLikeTheTeletype) {
    const std::string eighty(80, 'x');
    const struct {
        const char* name;
        std::string text;
        int16_t row, column;
        std::vector<std::string> rows;  // from row 1
    } cases[] = {
        {"line end goes to column 1", "ab\ncd", 2, 3, {"ab", "cd"}},
        {"79 characters stay on the row", std::string(79, 'y'), 1, 80, {std::string(79, 'y')}},
        {"the 80th character moves on at once", eighty, 2, 1, {eighty, ""}},
        {"80 characters and a line end leave an empty row", eighty + "\nz", 3, 2, {eighty, "", "z"}},
        {"backspace moves left and erases nothing", "abc\b\bX", 1, 3, {"aXc"}},
        {"backspace at column 1 stays", "\b\bq", 1, 2, {"q"}},
        {"carriage return", "abc\rZ", 1, 2, {"Zbc"}},
        {"tab to the next multiple of 8", "a\tb", 1, 10, {"a       b"}},
        {"\\b \\b erases one character", "ab\b \b", 1, 2, {"a"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ScreenModel screen(25);
        feed(screen, test.text);
        EXPECT_EQ(screen.row(), test.row);
        EXPECT_EQ(screen.column(), test.column);
        for (std::size_t i = 0; i < test.rows.size(); ++i) EXPECT_EQ(screen.rowText(int16_t(i + 1)), test.rows[i]);
    }
}

TEST(ScreenModel, ScrollsAtTheBottom) {
    ScreenModel screen(24);
    for (int i = 1; i <= 30; ++i) feed(screen, "line " + std::to_string(i) + "\n");
    EXPECT_EQ(screen.row(), 24);
    EXPECT_EQ(screen.rowText(1), "line 8");
    EXPECT_EQ(screen.rowText(23), "line 30");
    EXPECT_EQ(screen.rowText(24), "");
    // A full last row scrolls too.
    screen.move(1, 24);
    feed(screen, std::string(80, 'w'));
    EXPECT_EQ(screen.rowText(22), "line 30");
    EXPECT_EQ(screen.rowText(23), std::string(80, 'w'));
    EXPECT_EQ(screen.row(), 24);
}

TEST(ScreenModel, ClearsMovesAndErasesToTheLineEnd) {
    ScreenModel screen(25);
    feed(screen, "Checking available space on drive C...");
    EXPECT_FALSE(screen.move(81, 1));
    EXPECT_FALSE(screen.move(1, 26));
    EXPECT_FALSE(screen.move(0, 1));
    EXPECT_EQ(screen.column(), 39) << "a move off the screen is ignored";
    ASSERT_TRUE(screen.move(9, 1));
    screen.clearToLineEnd();
    EXPECT_EQ(screen.rowText(1), "Checking");
    EXPECT_EQ(screen.column(), 9);
    screen.clear();
    std::string blank;
    for (int i = 0; i < 25; ++i) blank += std::string(80, ' ') + '\n';
    EXPECT_EQ(screen.text(), blank);
    EXPECT_EQ(screen.row(), 1);
    EXPECT_EQ(screen.column(), 1);
}

TEST(ScreenModel, TellsTheTerminalToWrapAtColumn80) {
    ScreenModel screen(25);
    // A VT terminal holds the cursor at the last column; the model spells
    // out the move, and a terminal wider than 80 columns wraps there too.
    EXPECT_EQ(feed(screen, std::string(80, 'a') + "b"), std::string(80, 'a') + "\r\nb");
    EXPECT_EQ(feed(screen, "\n"), "\r\n");
    EXPECT_EQ(feed(screen, "\b"), "") << "nothing to the left of column 1";
    // Bytes a UTF-8 terminal would show otherwise, or not at all.
    EXPECT_EQ(feed(screen, "\x1b\x82"), "??");
    EXPECT_EQ(screen.column(), 3);
}

// Bytes in the order they come; a '|' is a pause longer than the time an
// escape sequence may take.
dos::posix::ByteSource bytes(const std::string& script) {
    auto queue = std::make_shared<std::deque<char>>(script.begin(), script.end());
    return [queue](int timeoutMs) -> int {
        if (queue->empty()) return timeoutMs < 0 ? dos::posix::endOfInput : dos::posix::noByte;
        if (queue->front() == '|') {
            if (timeoutMs >= 0) return dos::posix::noByte;
            queue->pop_front();
            if (queue->empty()) return dos::posix::endOfInput;
        }
        const char c = queue->front();
        queue->pop_front();
        return static_cast<unsigned char>(c);
    };
}

std::string allKeys(const std::string& script) {
    const auto source = bytes(script);
    std::string keys;
    host::terminal::KeyDecoder decoder;  // kept across keys, as the terminal machine keeps it
    for (std::string key; !(key = dos::posix::readDosKey(source, decoder)).empty();) keys += key;
    return keys;
}

TEST(KeyDecoder, GivesDosCodes) {
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string terminal;
        std::string dos;
    } cases[] = {
        {"plain keys", "yN\r", "yN\r"},
        {"Backspace sends DEL", "\x7f", "\b"},
        {"Ctrl-H", "\b", "\b"},
        {"cursor up", "\x1b[A", "\0\x48"s},
        {"cursor left, application mode", "\x1bOD", "\0\x4b"s},
        {"Home and End", "\x1b[H\x1b[4~", "\0\x47\0\x4f"s},
        {"PgUp PgDn Ins Del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", "\0\x49\0\x51\0\x52\0\x53"s},
        {"F1 three ways", "\x1bOP\x1b[11~\x1b[[A", "\0\x3b\0\x3b\0\x3b"s},
        {"F5 F10 F12", "\x1b[15~\x1b[21~\x1b[24~", "\0\x3f\0\x44\0\x86"s},
        {"a lone Esc", "\x1b", "\x1b"},
        {"Esc, a pause, then keys", "\x1b|[A", "\x1b[A"},
        {"Alt and a key", "\x1bx", "\x1bx"},
        {"unknown sequences are dropped", "\x1b[1;5Aq\x1b[99~r", "qr"},
        {"Esc Esc", "\x1b|\x1b", "\x1b\x1b"},
        {"Esc Esc without a pause", "\x1b\x1b", "\x1b\x1b"},
        {"Esc, then a key's sequence at once", "\x1b\x1b[A", "\x1b\0\x48"s},
        {"keys with Shift, Ctrl or Alt are dropped", "\x1b[Zq\x1b[15;2~r", "qr"},
        {"replies of the terminal are no keys", "\x1b[?64;1;22c\x1b]11;rgb:0/0/0\x07\x1b_Gi=31;OK\x1b\\q", "q"},
        {"keypad Enter, application mode", "\x1bOM", "\r"},
        {"F11 and F12 as DOS extends them", "\x1b[23~\x1b[24~", "\0\x85\0\x86"s},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(allKeys(test.terminal), test.dos);
    }
}

}  // namespace
