// DOS's rules for one component of a path, a file or directory name: the
// characters it refuses, the names of its devices and the 8.3 form it gives
// a longer name. Freestanding, so that the installer core, the module
// unpacker and the host's DOS drives read a name alike.
#pragma once

#include <stdint.h>

namespace dosname {

// Characters DOS refuses in a name, besides the control codes. A blank,
// which DOS's own calls take but no command line can pass, is the
// caller's to refuse.
inline bool forbiddenCharacter(char c) {
    const char* forbidden = "\"*+,/:;<=>?[]|";
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
    for (const char* f = forbidden; *f != 0; ++f)
        if (*f == c) return true;
    return false;
}

inline char upperCase(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Whether DOS takes the two names for one: they differ at most in the case
// of their letters.
inline bool sameName(const char* a, uint32_t aLength, const char* b, uint32_t bLength) {
    if (aLength != bLength) return false;
    for (uint32_t i = 0; i < aLength; ++i)
        if (upperCase(a[i]) != upperCase(b[i])) return false;
    return true;
}

// The character devices every DOS has. DOS finds them before any file, in
// every directory and with any extension: NUL.TXT is NUL.
inline constexpr const char* deviceNames[] = {
    "AUX", "CLOCK$", "COM1", "COM2", "COM3", "COM4", "CON", "LPT1", "LPT2", "LPT3", "NUL", "PRN",
};

// Whether the component (`length` characters) names a device: its part
// before the first dot is a device name, in either case.
inline bool isDevice(const char* name, int16_t length) {
    int16_t base = 0;
    while (base < length && name[base] != '.') ++base;
    for (const char* device : deviceNames) {
        int16_t i = 0;
        while (i < base && device[i] != 0 && upperCase(name[i]) == device[i]) ++i;
        if (i == base && device[i] == 0) return true;
    }
    return false;
}

enum class Reading : uint8_t {
    plain,     // a name of up to eight characters and an extension of up to three
    wayOut,    // dots and blanks only: DOS trims the blanks, and "..", "..." lead up the tree
    device,    // a device name, with or without an extension
    notPlain,  // empty, a character DOS refuses, a blank or one outside ASCII, a leading or
               // trailing dot, a second dot, or longer than 8.3: not a name
               // DOS keeps as it stands
};

// How DOS reads the component. Letters count in either case: DOS makes
// them upper case.
inline Reading readComponent(const char* name, int16_t length) {
    bool onlyDotsAndBlanks = length > 0;
    for (int16_t i = 0; i < length; ++i)
        if (name[i] != '.' && name[i] != ' ') onlyDotsAndBlanks = false;
    if (onlyDotsAndBlanks) return Reading::wayOut;
    int16_t base = 0, extension = -1;
    for (int16_t i = 0; i < length; ++i) {
        const char c = name[i];
        if (forbiddenCharacter(c) || c == ' ' || static_cast<unsigned char>(c) >= 0x80) return Reading::notPlain;
        if (c != '.') {
            if (extension >= 0)
                ++extension;
            else
                ++base;
        } else if (extension >= 0) {
            return Reading::notPlain;  // a second dot
        } else {
            extension = 0;
        }
    }
    if (base == 0 || base > 8 || extension == 0 || extension > 3) return Reading::notPlain;
    return isDevice(name, length) ? Reading::device : Reading::plain;
}

// The name DOS gives the component when it makes or looks for it: the part
// before the first dot cut to eight characters, the extension to three,
// upper case ("LONGDIRNAME" is LONGDIRN, "Readme.Text" README.TEX, "TRAIL."
// TRAIL); a second dot and what follows it are left out. `out`
// holds at least 13 characters; returns the form's length.
inline int16_t shortForm(const char* name, int16_t length, char* out) {
    int16_t n = 0, i = 0;
    for (int16_t kept = 0; i < length && name[i] != '.'; ++i)
        if (kept++ < 8) out[n++] = upperCase(name[i]);
    if (i + 1 < length && name[i + 1] != '.') {  // "TRAIL." is TRAIL
        out[n++] = '.';
        for (int16_t kept = 0; ++i < length && name[i] != '.';)
            if (kept++ < 3) out[n++] = upperCase(name[i]);
    }
    out[n] = 0;
    return n;
}

}  // namespace dosname
