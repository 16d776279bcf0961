// Teletype output on the screen model.
#include "installer/platform/posix/screen_model.h"

#include "installer/platform/posix/vt_sequences.h"

namespace dos::posix {

namespace {

// Follows output on a grid of characters and builds alongside it the bytes that make a terminal
// show the same. put does both, while clear, move and clearToLineEnd change only the grid and
// leave the terminal to the caller. The grid keeps each printed byte as given; a question mark
// replaces unshowable ones only on the way to the terminal.
constexpr int16_t tabWidth = 8;

// What a terminal that speaks UTF-8 can show for one byte in one column.
char shownOnTerminal(unsigned char c) { return c < 0x20 || c >= 0x7F ? '?' : char(c); }

}  // namespace

ScreenModel::ScreenModel(int16_t rows) : cells_(rows, std::string(columns, ' ')), rows_(rows) {}

void ScreenModel::clear() {
    for (auto& line : cells_) line.assign(columns, ' ');
    row_ = column_ = 1;
}

bool ScreenModel::move(int16_t column, int16_t row) {
    if (column < 1 || column > columns || row < 1 || row > rows_) return false;
    column_ = column;
    row_ = row;
    return true;
}

void ScreenModel::clearToLineEnd() {
    // Exactly the removed width is put back, so the row stays 80 long: at column 78, three blanks.
    cells_[row_ - 1].replace(column_ - 1, std::string::npos, columns - column_ + 1, ' ');
}

void ScreenModel::lineFeed() {
    column_ = 1;
    if (row_ < rows_) {
        ++row_;
        return;
    }
    // On the bottom row the cursor's row stays, and the grid drops its top line and gains a blank
    // one.
    cells_.erase(cells_.begin());
    cells_.emplace_back(columns, ' ');
}

void ScreenModel::put(unsigned char c, std::string& terminal) {
    switch (c) {
        case '\n':
            lineFeed();
            terminal += "\r\n";
            return;
        case '\r':
            column_ = 1;
            terminal += '\r';
            return;
        case '\b':
            if (column_ > 1) {
                --column_;
                terminal += '\b';
            }
            return;
        case '\a':
            terminal += '\a';
            return;
        case '\t':
            // A tab is written as blanks, at least one, so it overwrites cells: column 1 goes to
            // 9, column 8 also to 9. From column 77 four blanks wrap to column 1, which ends the
            // loop.
            do put(' ', terminal);
            while ((column_ - 1) % tabWidth != 0);
            return;
        default:
            cells_[row_ - 1][column_ - 1] = char(c);
            terminal += shownOnTerminal(c);
            if (++column_ > columns) {
                // The PC moves on at once; a VT terminal would wait for the
                // next character, so the move is spelled out.
                lineFeed();
                terminal += "\r\n";
            }
    }
}

std::string ScreenModel::repaint() const {
    std::string terminal(vt::clearScreen);
    for (int16_t row = 1; row <= rows_; ++row) {
        const std::string line = rowText(row);
        if (line.empty()) continue;
        terminal += vt::moveCursor(1, row);
        for (unsigned char c : line) terminal += shownOnTerminal(c);
    }
    // The cursor goes last, since painting the rows has moved it.
    return terminal + vt::moveCursor(column_, row_);
}

std::string ScreenModel::text() const {
    std::string all;
    for (const auto& line : cells_) all += line + '\n';
    return all;
}

std::string ScreenModel::rowText(int16_t row) const {
    if (row < 1 || row > rows_) return {};
    const std::string& line = cells_[row - 1];
    // On a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the result is
    // empty.
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

}  // namespace dos::posix
