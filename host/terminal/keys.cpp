#include "host/terminal/keys.h"

#include <array>
#include <cstdlib>

namespace host::terminal {
namespace {

constexpr uint8_t escByte = 0x1B;

struct KeySequence {
    std::string_view bytes;
    uint8_t make;
    Modifiers modifiers{};
};

// Every sequence a terminal sends for a key, without xterm's modifier
// parameter, and the PC key it stands for.
// clang-format off
constexpr std::array keySequences{
    KeySequence{"\x7f", make::backspace},       // the Backspace key of most terminals (DEL)
    KeySequence{"\x1b[A", make::up},            // cursor up
    KeySequence{"\x1bOA", make::up},            // cursor up, application mode
    KeySequence{"\x1b[B", make::down},          // cursor down
    KeySequence{"\x1bOB", make::down},          // cursor down, application mode
    KeySequence{"\x1b[C", make::right},         // cursor right
    KeySequence{"\x1bOC", make::right},         // cursor right, application mode
    KeySequence{"\x1b[D", make::left},          // cursor left
    KeySequence{"\x1bOD", make::left},          // cursor left, application mode
    KeySequence{"\x1b[E", make::keypadCentre},  // keypad 5 without Num Lock
    KeySequence{"\x1bOE", make::keypadCentre},  // keypad 5, application mode
    KeySequence{"\x1b[H", make::home},          // Home
    KeySequence{"\x1bOH", make::home},          // Home, application mode
    KeySequence{"\x1b[1~", make::home},         // Home, VT220
    KeySequence{"\x1b[7~", make::home},         // Home, rxvt
    KeySequence{"\x1b[F", make::end},           // End
    KeySequence{"\x1bOF", make::end},           // End, application mode
    KeySequence{"\x1b[4~", make::end},          // End, VT220
    KeySequence{"\x1b[8~", make::end},          // End, rxvt
    KeySequence{"\x1b[2~", make::ins},          // Ins
    KeySequence{"\x1b[3~", make::del},          // Del
    KeySequence{"\x1b[5~", make::pgUp},         // PgUp
    KeySequence{"\x1b[6~", make::pgDn},         // PgDn
    KeySequence{"\x1b[Z", make::tab, {.shift = true}},  // Shift-Tab
    KeySequence{"\x1bOP", make::f1},            // F1
    KeySequence{"\x1b[11~", make::f1},          // F1, VT220
    KeySequence{"\x1b[[A", make::f1},           // F1, Linux console
    KeySequence{"\x1b[P", make::f1},            // F1, xterm with modifiers
    KeySequence{"\x1bOQ", make::f2},            // F2
    KeySequence{"\x1b[12~", make::f2},          // F2, VT220
    KeySequence{"\x1b[[B", make::f2},           // F2, Linux console
    KeySequence{"\x1b[Q", make::f2},            // F2, xterm with modifiers
    KeySequence{"\x1bOR", make::f3},            // F3
    KeySequence{"\x1b[13~", make::f3},          // F3, VT220
    KeySequence{"\x1b[[C", make::f3},           // F3, Linux console
    KeySequence{"\x1b[R", make::f3},            // F3, xterm with modifiers
    KeySequence{"\x1bOS", make::f4},            // F4
    KeySequence{"\x1b[14~", make::f4},          // F4, VT220
    KeySequence{"\x1b[[D", make::f4},           // F4, Linux console
    KeySequence{"\x1b[S", make::f4},            // F4, xterm with modifiers
    KeySequence{"\x1b[15~", make::f5},          // F5
    KeySequence{"\x1b[[E", make::f5},           // F5, Linux console
    KeySequence{"\x1b[17~", make::f6},          // F6
    KeySequence{"\x1b[18~", make::f7},          // F7
    KeySequence{"\x1b[19~", make::f8},          // F8
    KeySequence{"\x1b[20~", make::f9},          // F9
    KeySequence{"\x1b[21~", make::f10},         // F10
    KeySequence{"\x1b[23~", make::f11},         // F11
    KeySequence{"\x1b[24~", make::f12},         // F12
    KeySequence{"\x1bOM", make::enter},         // keypad Enter, application mode
    KeySequence{"\x1bOj", make::keypadStar},    // keypad *, application mode
    KeySequence{"\x1bOk", make::keypadPlus},    // keypad +, application mode
    KeySequence{"\x1bOm", make::keypadMinus},   // keypad -, application mode
};
// clang-format on

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl), as the last of
// the parameters "CSI 1 ; m A" or "CSI n ; m ~".
Modifiers modifiersFromParameter(int value) {
    const int bits = value - 1;
    return {.shift = (bits & 1) != 0, .ctrl = (bits & 4) != 0, .alt = (bits & 2) != 0};
}

bool isFinalByte(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

KeyEvent keyEvent(uint8_t makeCode, Modifiers modifiers) {
    return {.kind = KeyEvent::Kind::key, .make = makeCode, .modifiers = modifiers};
}

}  // namespace

std::optional<KeyEvent> findKey(std::string_view bytes) {
    for (const KeySequence& entry : keySequences)
        if (entry.bytes == bytes) return keyEvent(entry.make, entry.modifiers);
    return std::nullopt;
}

bool KeyDecoder::pending() const { return state_ != State::ground; }

std::optional<KeyEvent> KeyDecoder::next() {
    if (events_.empty()) return std::nullopt;
    const KeyEvent event = events_.front();
    events_.pop_front();
    return event;
}

void KeyDecoder::toGround() {
    sequence_.clear();
    stringBytes_ = 0;
    state_ = State::ground;
}

bool KeyDecoder::stringExpired(Clock::time_point now) const {
    return now - lastByte_ >= replyTime || now - stringBegan_ >= longestString;
}

// A sequence is complete: find its key, with the modifiers that xterm puts
// in a second parameter, or drop it (a reply such as "CSI ? 62 ; 4 c"
// included).
void KeyDecoder::finishSequence() {
    const std::string bytes = sequence_;
    toGround();
    if (const auto key = findKey(bytes)) {
        events_.push_back(*key);
        return;
    }
    const auto semicolon = bytes.find(';');
    if (bytes.size() < 5 || bytes[1] != '[' || bytes[2] == '?' || semicolon == std::string::npos) return;
    const char final = bytes.back();
    const int modifier = std::atoi(bytes.c_str() + semicolon + 1);
    // "CSI 1 ; m A" stands for "CSI A", "CSI n ; m ~" for "CSI n ~".
    const std::string plain = final == '~' ? bytes.substr(0, semicolon) + final : std::string("\x1b[") + final;
    if (const auto key = findKey(plain)) {
        const Modifiers extra = modifiersFromParameter(modifier);
        events_.push_back(
            keyEvent(key->make, {.shift = key->modifiers.shift || extra.shift, .ctrl = extra.ctrl, .alt = extra.alt}));
    }
}

// Esc followed by a character: the terminal's way of sending Alt with it.
void KeyDecoder::altCharacter(uint8_t byte) {
    toGround();
    events_.push_back({.kind = KeyEvent::Kind::altCharacter, .byte = byte});
}

// Inside a string: BEL or ESC \ (ST) ends it; ESC and any other byte
// abandons it for a new sequence, as a VT terminal's parser does.
void KeyDecoder::feedString(uint8_t byte) {
    if (state_ == State::stringEscape) {
        if (byte == '\\') {
            toGround();
            return;
        }
        sequence_.assign(1, char(escByte));
        state_ = State::escape;
        feed(byte, lastByte_);
        return;
    }
    if (byte == 0x07) {
        toGround();
    } else if (byte == escByte) {
        state_ = State::stringEscape;
    } else if (++stringBytes_ > longestStringBytes) {
        toGround();  // too long for a reply: what follows counts again
    }
}

void KeyDecoder::feed(uint8_t byte, Clock::time_point now) {
    const bool inString = state_ == State::string || state_ == State::stringEscape;
    if (inString && stringExpired(now)) toGround();
    lastByte_ = now;
    switch (state_) {
        case State::ground:
            if (byte == escByte) {
                sequence_.assign(1, char(byte));
                state_ = State::escape;
            } else if (const auto key = findKey(std::string_view(reinterpret_cast<const char*>(&byte), 1))) {
                events_.push_back(*key);
            } else {
                events_.push_back({.kind = KeyEvent::Kind::character, .byte = byte});
            }
            return;
        case State::escape:
            sequence_ += char(byte);
            if (byte == '[') {
                state_ = State::control;
            } else if (byte == 'O') {
                state_ = State::ss3;
            } else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X') {
                state_ = State::string;
                stringBegan_ = now;
            } else if (byte == escByte) {
                // Esc Esc: the first was the Esc key; the second may start anything.
                events_.push_back(keyEvent(make::esc, {}));
                sequence_.assign(1, char(byte));
            } else {
                altCharacter(byte);
            }
            return;
        case State::control:
            sequence_ += char(byte);
            if (sequence_.size() == 3 && byte == '[') {
                state_ = State::linuxFunction;
            } else if (isFinalByte(byte)) {
                finishSequence();
            } else if (sequence_.size() > 32) {
                toGround();
            }
            return;
        case State::ss3:
        case State::linuxFunction:
            sequence_ += char(byte);
            finishSequence();
            return;
        case State::string:
        case State::stringEscape:
            feedString(byte);
            return;
    }
}

void KeyDecoder::pauseElapsed(Clock::time_point now) {
    // A lone Esc, inside a string too: there it abandons the string.
    if ((state_ == State::escape && sequence_.size() == 1) || state_ == State::stringEscape)
        events_.push_back(keyEvent(make::esc, {}));
    if (state_ == State::ss3 && sequence_.size() == 2) {
        altCharacter('O');  // Alt-Shift-O, not the start of a key sequence after all
        return;
    }
    if (state_ != State::string || stringExpired(now)) toGround();
}

}  // namespace host::terminal
