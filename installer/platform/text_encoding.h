// How the text files the installer pages (the README) are read: as DOS
// text, one byte a character, unless the file starts with a UTF-16 byte
// order mark. A README saved as UTF-16 by a newer editor then reads as the
// characters it holds, one a character code of the line read: ASCII as it
// stands and every other character as "?", which is what the console shows
// for a character outside ASCII on every machine the installer runs on.
// Read byte by byte, such a file would show its first letter and then
// nothing but the NUL halves of its characters. Freestanding: both
// platforms' line reads use it.
#pragma once

#include <stdint.h>

namespace dos::text {

enum class Encoding : uint8_t { bytes, utf16LittleEndian, utf16BigEndian };

// The encoding that a file's first two bytes announce (-1: none there).
inline Encoding encodingOf(int16_t first, int16_t second) {
    if (first == 0xFF && second == 0xFE) return Encoding::utf16LittleEndian;
    if (first == 0xFE && second == 0xFF) return Encoding::utf16BigEndian;
    return Encoding::bytes;
}

inline uint16_t utf16Unit(Encoding encoding, uint8_t first, uint8_t second) {
    return encoding == Encoding::utf16LittleEndian ? uint16_t(first | second << 8) : uint16_t(first << 8 | second);
}

constexpr int16_t noCharacter = -1;

// The character code a UTF-16 unit reads as; noCharacter for the second
// half of a surrogate pair, whose first half has given the pair's "?".
inline int16_t characterOfUnit(uint16_t unit) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) return noCharacter;
    return unit < 0x80 ? int16_t(unit) : int16_t('?');
}

// The next character of a text in `encoding`, whose bytes `nextByte` gives
// (a negative number at the end of the data); negative at the end, a lone
// last byte of UTF-16 included.
template <typename NextByte>
int16_t nextCharacter(Encoding encoding, NextByte nextByte) {
    if (encoding == Encoding::bytes) return int16_t(nextByte());
    for (;;) {
        const int16_t first = int16_t(nextByte());
        const int16_t second = first < 0 ? int16_t(-1) : int16_t(nextByte());
        if (second < 0) return -1;
        const int16_t c = characterOfUnit(utf16Unit(encoding, uint8_t(first), uint8_t(second)));
        if (c != noCharacter) return c;
    }
}

}  // namespace dos::text
