#include "host/quoting.h"

#include <array>
#include <cstdint>

namespace host {
namespace {

// How many bytes from `at` form one character shown as it is: a printable
// ASCII character, or a whole UTF-8 sequence for a code point beyond the
// C1 controls (no overlong form, no surrogate); 0 for a byte to escape.
std::size_t shownLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return at + i < text.size() ? uint8_t(text[at + i]) : uint8_t(0); };
    const uint8_t lead = byte(0);
    if (lead < 0x20 || lead == 0x7F) return 0;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;  // the second byte's range
    if (lead == 0xC2) {
        length = 2, low = 0xA0;  // U+0080 to U+009F are the C1 controls
    } else if (lead > 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3, low = 0xA0;
    } else if (lead == 0xED) {
        length = 3, high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        length = 3;
    } else if (lead == 0xF0) {
        length = 4, low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        length = 4;
    } else if (lead == 0xF4) {
        length = 4, high = 0x8F;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

// C's escape of a byte: the letter where C has one, else three octal digits.
std::string escape(uint8_t byte) {
    constexpr std::array<std::pair<uint8_t, char>, 7> letters{
        {{'\a', 'a'}, {'\b', 'b'}, {'\t', 't'}, {'\n', 'n'}, {'\v', 'v'}, {'\f', 'f'}, {'\r', 'r'}}};
    for (const auto& [code, letter] : letters)
        if (byte == code) return {'\\', letter};
    return {'\\', char('0' + (byte >> 6)), char('0' + ((byte >> 3) & 7)), char('0' + (byte & 7))};
}

bool clean(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = shownLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

}  // namespace

std::string quotedName(std::string_view name) {
    if (clean(name)) return std::string(name);
    std::string out;
    bool open = false;  // inside '...'
    for (std::size_t at = 0; at < name.size();) {
        if (const std::size_t length = shownLength(name, at)) {
            if (name[at] == '\'') {
                out += open ? "'\\'" : "\\'";
                open = false;
            } else {
                if (!open) out += '\'';
                open = true;
                out.append(name, at, length);
            }
            at += length;
            continue;
        }
        if (open) out += '\'';
        open = false;
        out += "$'";
        for (; at < name.size() && shownLength(name, at) == 0; ++at) out += escape(uint8_t(name[at]));
        out += '\'';
    }
    if (open) out += '\'';
    return out;
}

std::string quotedValue(std::string_view value) {
    std::string out = "'";
    for (std::size_t at = 0; at < value.size();) {
        const std::size_t length = shownLength(value, at);
        if (length == 0) {
            out += escape(uint8_t(value[at++]));
            continue;
        }
        if (value[at] == '\'' || value[at] == '\\') out += '\\';
        out.append(value, at, length);
        at += length;
    }
    return out + "'";
}

}  // namespace host
