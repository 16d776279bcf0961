// Bytes read from a terminal in raw mode, decoded to the PC keys they stand
// for: plain characters, the cursor, editing and function keys' escape
// sequences (xterm, VT220, rxvt and Linux console forms, with xterm's
// modifier parameter), Alt as an Esc prefix, and a lone Esc once the
// terminal has stayed silent for a short pause. Replies and strings the
// terminal sends on its own (OSC, DCS, APC, PM, SOS, device attributes) are
// skipped; a string that stalls or never ends is dropped, so that keys
// count again after it.
//
// Keys are named by their PC make codes; what a key gives (a BIOS keystroke,
// a DOS code) is for the program to say.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace host::terminal {

// How long the terminal stays silent after an Esc before it counts as the
// Esc key and not the start of a key's sequence.
constexpr std::chrono::milliseconds escapePause{60};

// A string the terminal sends comes at the pace of a reply: each byte within
// a query's time limit of the last, the whole within a second and a few
// kilobytes. One that stalls longer, lasts longer or grows larger is no reply
// (a paste of a string's start, a terminal that lost its end): it is dropped
// and what follows is read afresh.
constexpr std::chrono::milliseconds replyTime{100};
constexpr std::chrono::milliseconds longestString{1000};
constexpr std::size_t longestStringBytes = 4096;

// PC make codes of the keys that terminals send sequences for, and of the
// ones that programs name.
namespace make {
constexpr uint8_t esc = 0x01, backspace = 0x0E, tab = 0x0F, enter = 0x1C, keypadStar = 0x37, space = 0x39;
constexpr uint8_t f1 = 0x3B, f2 = 0x3C, f3 = 0x3D, f4 = 0x3E, f5 = 0x3F, f6 = 0x40, f7 = 0x41, f8 = 0x42;
constexpr uint8_t f9 = 0x43, f10 = 0x44, f11 = 0x57, f12 = 0x58;
constexpr uint8_t home = 0x47, up = 0x48, pgUp = 0x49, keypadMinus = 0x4A, left = 0x4B, keypadCentre = 0x4C;
constexpr uint8_t right = 0x4D, keypadPlus = 0x4E, end = 0x4F, down = 0x50, pgDn = 0x51, ins = 0x52, del = 0x53;
}  // namespace make

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool any() const { return shift || ctrl || alt; }
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct KeyEvent {
    enum class Kind {
        character,     // `byte` as typed
        key,           // the PC key `make`, with `modifiers`
        altCharacter,  // Esc and then `byte`: the terminal's Alt
    };
    Kind kind = Kind::character;
    uint8_t byte = 0;
    uint8_t make = 0;
    Modifiers modifiers{};
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// The key that a whole sequence (or single byte) in the table stands for.
std::optional<KeyEvent> findKey(std::string_view bytes);

class KeyDecoder {
public:
    using Clock = std::chrono::steady_clock;

    // A byte as it arrived at `now`.
    void feed(uint8_t byte, Clock::time_point now = Clock::now());
    // The pause after an Esc has passed with no byte: a pending lone Esc
    // becomes the Esc key, an unfinished sequence is dropped; a string is
    // dropped once it has stalled, or lasted, too long by `now`.
    void pauseElapsed(Clock::time_point now = Clock::now());
    // True while bytes of an unfinished sequence or string wait for more.
    bool pending() const;
    std::optional<KeyEvent> next();

private:
    enum class State { ground, escape, control, ss3, linuxFunction, string, stringEscape };
    void finishSequence();
    void altCharacter(uint8_t byte);
    void toGround();
    void feedString(uint8_t byte);
    bool stringExpired(Clock::time_point now) const;

    State state_ = State::ground;
    std::string sequence_;
    std::size_t stringBytes_ = 0;
    Clock::time_point stringBegan_{};
    Clock::time_point lastByte_{};
    std::deque<KeyEvent> events_;
};

}  // namespace host::terminal
