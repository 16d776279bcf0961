// NUL-terminated texts in fixed buffers. Every writer is given the room of
// its buffer, counting the terminating NUL, and cuts the text short rather
// than write past it.
#include "installer/installer.h"

int16_t textLength(const char* text) {
    int16_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

bool textEqual(const char* a, const char* b) {
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

void textCopy(char* to, const char* from, int16_t room) {
    if (room <= 0) return;
    to[0] = 0;
    textAppend(to, from, room);
}

void textAppend(char* to, const char* from, int16_t room) {
    int16_t length = textLength(to);
    while (*from != 0 && length < room - 1) to[length++] = *from++;
    if (length < room) to[length] = 0;
}

void textAppendChar(char* to, char c, int16_t room) {
    int16_t length = textLength(to);
    if (length >= room - 1) return;
    to[length] = c;
    to[length + 1] = 0;
}
