// Keys decoded by the terminal layer's one key table, given DOS's codes.
#include "installer/platform/posix/key_decoder.h"

namespace dos::posix {

namespace {

using host::terminal::KeyEvent;
namespace make = host::terminal::make;

// Keys that give a character code under DOS, and that code.
constexpr struct {
    uint8_t make;
    char dos;
} characterKeys[] = {
    {make::esc, 0x1B},       {make::backspace, 0x08}, {make::tab, 0x09},        {make::enter, 0x0D},
    {make::keypadStar, '*'}, {make::keypadPlus, '+'}, {make::keypadMinus, '-'},
};

// Keys that give 0 and an extended code: the code differs from the make
// code for F11 and F12 only.
constexpr struct {
    uint8_t make;
    uint8_t extended;
} extendedKeys[] = {
    {make::f11, 0x85},
    {make::f12, 0x86},
};

std::string dosCodes(const KeyEvent& event) {
    switch (event.kind) {
        case KeyEvent::Kind::character:
            return std::string(1, char(event.byte));
        case KeyEvent::Kind::altCharacter:
            return std::string{char(0x1B), char(event.byte)};  // Alt and a key: Esc, then the key
        case KeyEvent::Kind::key:
            break;
    }
    if (event.modifiers.any()) return {};
    for (const auto& key : characterKeys)
        if (key.make == event.make) return std::string(1, key.dos);
    for (const auto& key : extendedKeys)
        if (key.make == event.make) return std::string{'\0', char(key.extended)};
    return std::string{'\0', char(event.make)};
}

}  // namespace

std::string readDosKey(const ByteSource& next, host::terminal::KeyDecoder& decoder) {
    for (;;) {
        while (const auto event = decoder.next()) {
            std::string codes = dosCodes(*event);
            if (!codes.empty()) return codes;
        }
        const int c = next(decoder.pending() ? escapeTimeoutMs : -1);
        if (c >= 0) {
            decoder.feed(uint8_t(c));
        } else if (c == endOfInput && !decoder.pending()) {
            return {};
        } else {
            decoder.pauseElapsed();  // nothing more in time: what is pending is complete
        }
    }
}

}  // namespace dos::posix
