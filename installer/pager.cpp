// The README pager: 23 lines a page on rows 1 to 23, the continue prompt on
// row 24.
#include "installer/installer.h"

namespace {

// Cuts the line end (and a carriage return before it) off a piece.
void cutLineEnd(char* piece) {
    int16_t length = textLength(piece);
    while (length > 0 && (piece[length - 1] == '\n' || piece[length - 1] == '\r')) piece[--length] = 0;
}

}  // namespace

void showReadme() {
    dos::clearScreen();
    int16_t file = dos::openTextFile("README");
    if (file < 0) return;
    char piece[readmePieceRoom];
    for (;;) {
        piece[0] = 0;
        // Only the end of the file ends the paging (a failed read counts as
        // one): a line that begins with a NUL byte is an empty line, and a
        // NUL inside a line cuts it there.
        const bool atEnd = dos::readTextLine(file, piece, readmePieceRoom);
        // A last line without a line end is shown too, before the prompt.
        if (atEnd) {
            cutLineEnd(piece);
            if (piece[0] != 0) dos::writeOut("%s\n", piece);
            pressAnyKey();
            dos::closeFile(file);
            return;
        }
        cutLineEnd(piece);
        dos::writeOut("%s\n", piece);
        if (dos::cursorRow() == pageRow) {
            if (pressAnyKey() == keyEscape) {
                dos::closeFile(file);
                return;
            }
            dos::clearScreen();
        }
    }
}
