// The one-line editor behind the directory question. The caller has
// written its question and passes a buffer holding the starting text with
// room for maxLength characters and the NUL.
#include "installer/installer.h"

namespace {

constexpr int16_t keyBackspace = 8;
constexpr int16_t keyLineFeed = 10;
constexpr int16_t keyReturn = 13;

char upperCased(int16_t key) {
    if (key >= 'a' && key <= 'z') return static_cast<char>(key - 'a' + 'A');
    return static_cast<char>(key);
}

char lowerCased(int16_t key) {
    if (key >= 'A' && key <= 'Z') return static_cast<char>(key - 'A' + 'a');
    return static_cast<char>(key);
}

// Whether Enter ends the editing of a text of this length.
bool enterAccepted(int16_t length, int16_t maxLength, uint16_t flags) {
    if (length == 0 && (flags & lineNotEmpty) != 0) return false;
    if (length >= maxLength) return true;
    if (length == 0) return true;
    return (flags & lineMustFill) == 0;
}

}  // namespace

int16_t editLine(char* text, int16_t maxLength, uint16_t flags) {
    int16_t length = textLength(text);
    dos::writeOut("%s", text);
    for (;;) {
        int16_t key = dos::readKey();
        if (key == keyReturn || key == keyLineFeed) {
            if (enterAccepted(length, maxLength, flags)) return length;
            continue;
        }
        if (key == keyBackspace) {
            if (length == 0) continue;
            dos::writeOut("\b \b");
            text[--length] = 0;
            continue;
        }
        // A starting text longer than the limit is never lengthened.
        if (length >= maxLength) continue;

        char stored = static_cast<char>(key);
        char echoed = stored;
        if ((flags & lineFilter) != 0) {
            if (key < ' ' || key == ':') continue;
            // Each conversion starts again from the typed key: a later one wins.
            if ((flags & lineUpper) != 0) stored = upperCased(key);
            if ((flags & lineLower) != 0) stored = lowerCased(key);
            if ((flags & lineCapitalise) != 0 && (length == 0 || text[length - 1] == ' ')) stored = upperCased(key);
            if ((flags & lineEchoConverted) != 0) echoed = stored;
        }
        dos::echoChar(echoed);
        text[length++] = stored;
        text[length] = 0;
    }
}
