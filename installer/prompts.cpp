// The console toolkit of the dialogue: line clearing, centred texts, the
// continue prompt, key reading, the yes/no wait and the two headers.
#include "installer/installer.h"

void clearLine() {
    dos::moveCursor(1, dos::cursorRow());
    dos::clearToLineEnd();
}

// A text of 79 characters or more stays where the cursor is.
void printCentred(const char* text) {
    int16_t column = static_cast<int16_t>((screenColumns - textLength(text)) / 2);
    if (column > 0) dos::moveCursor(column, dos::cursorRow());
    dos::writeOut("%s", text);
}

int16_t pressAnyKey() {
    printCentred("Press Any Key To Continue / ESC to abort");
    return dos::readKey();
}

int16_t readKeyUpper() {
    int16_t key = dos::readKey();
    if (key >= 'a' && key <= 'z') key = static_cast<int16_t>(key - 'a' + 'A');
    return key;
}

int16_t waitYesNo() {
    for (;;) {
        int16_t key = readKeyUpper();
        if (key == 'Y' || key == 'N') return key;
    }
}

// Title on row 1, second line on row 2, the cursor left at row 4.
void drawTitle() {
    dos::clearScreen();
    printCentred("QIRA Music System");
    dos::writeOut("\n");
    printCentred("Install Program");
    dos::writeOut("\n\n");
}

void showInstallHeader(int16_t driveLetter, const char* directory) {
    dos::clearScreen();
    dos::writeOut("Installing to %c:%s...\n", driveLetter, directory);
}
