// The platform's own model of the text screen: an 80-column grid of
// characters with a cursor, written like the PC's teletype output (a line
// end goes to column 1 of the next row, writing past column 80 wraps,
// output at the bottom scrolls). The installer's cursorRow comes from here,
// never from the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dos::posix {

class ScreenModel {
public:
    static constexpr int16_t columns = 80;

    explicit ScreenModel(int16_t rows);

    int16_t rows() const { return rows_; }
    int16_t row() const { return row_; }        // from 1
    int16_t column() const { return column_; }  // from 1

    void clear();                            // blank, cursor at 1,1
    bool move(int16_t column, int16_t row);  // false, and nothing moves, off the screen
    void clearToLineEnd();                   // the cursor stays
    // One byte of output at the cursor. Appends to `terminal` what the
    // terminal must receive so that it shows the same.
    void put(unsigned char c, std::string& terminal);

    // What a terminal must receive to show the model anew: the screen
    // cleared, every row, the cursor where it stands.
    std::string repaint() const;

    std::string text() const;                // every row, 80 characters and '\n' each
    std::string rowText(int16_t row) const;  // trailing blanks removed

private:
    void lineFeed();
    std::vector<std::string> cells_;
    int16_t rows_;
    int16_t row_ = 1;
    int16_t column_ = 1;
};

}  // namespace dos::posix
