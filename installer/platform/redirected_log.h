// The standard output when it goes to a file rather than to the screen, on
// DOS and on Linux alike. A file has no cursor to move: where the dialogue
// moves to another row, or back to the start of its row to write the next
// question over the last, the output goes on in a line of its own, and a
// move to the right (a centred text) becomes blanks; a log so reads as the
// dialogue went, one question a line.
#pragma once

#include <stdint.h>

namespace dos::text {

class RedirectedLog {
public:
    // Follows the characters written to the file.
    void wrote(const char* text, int32_t length) {
        for (int32_t i = 0; i < length; ++i) {
            if (text[i] == '\n' || text[i] == '\r')
                column_ = 1;
            else if (text[i] == '\b')
                column_ = int16_t(column_ > 1 ? column_ - 1 : 1);
            else
                ++column_;
        }
    }
    // What to write for a move of the cursor to `column` (on the row it
    // stands on, or another): a line end where one is due, then blanks up
    // to the column, at most `room` characters into `out`. Returns their
    // count; the log then stands where they leave it.
    int16_t moveTo(int16_t column, bool sameRow, char* out, int16_t room) {
        int16_t length = 0;
        if ((!sameRow || column < column_) && column_ > 1 && length < room) {
            out[length++] = '\n';
            column_ = 1;
        }
        while (column_ < column && length < room) {
            out[length++] = ' ';
            ++column_;
        }
        return length;
    }

private:
    int16_t column_ = 1;  // where the next character lands in its line, from 1
};

}  // namespace dos::text
