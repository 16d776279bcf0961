// The terminal's settings while a program reads its keys one by one: raw
// input without echo, optionally a screen of its own; and the settings and
// screen given back on every way out: the guard's end, exit, and the
// signals that end the program, even on a terminal that has stopped
// reading. A stop (SIGTSTP) gives them back too, and the program takes them
// again when it goes on in the foreground (SIGCONT).
#pragma once

#include <string_view>
#include <termios.h>

namespace host::terminal {

struct RawSettings {
    // Ctrl-C, Ctrl-\ raise their signals (the installer) or are keys like
    // any other (picshow, where Ctrl-C is the keystroke 3 as on the PC).
    // Ctrl-Z is a key either way, as on DOS.
    bool signalKeys = false;
    // A read waits for at least one byte (true) or returns at once.
    bool blockingRead = true;
    // Written when raw mode starts and when it ends (a screen of its own,
    // the cursor hidden and shown again).
    std::string_view enterSequence = {};
    std::string_view leaveSequence = {};
};

// Sequences for a program that draws on a screen of its own: the alternate
// screen, cleared, the cursor hidden; and back, with colours reset and the
// screen left cleared first (where there is no alternate screen, as in GNU
// screen as it comes, nothing drawn stays).
inline constexpr std::string_view alternateScreen = "\x1b[?1049h\x1b[?25l\x1b[2J\x1b[H";
inline constexpr std::string_view mainScreen = "\x1b[0m\x1b[2J\x1b[?1049l\x1b[?25h";

// One guard at a time: it owns the process's handlers of the ending signals
// while it lives.
class RawMode {
public:
    // Raw mode on `input` when it is a terminal; `output` gets the sequences.
    RawMode(int input, int output, RawSettings settings);
    ~RawMode();
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;

    // The terminal's settings were read, so they can be given back.
    bool ok() const { return saved_; }
    // Raw mode is on (not suspended).
    bool active() const { return active_; }
    // The settings as they were (for a child program, or for good); the
    // leave sequence written. Idempotent.
    void suspend();
    // Raw mode again, the enter sequence written.
    void resume();
    // Drops what the terminal sent and nobody read (a late reply).
    void discardInput();

    // True once when the screen must be drawn again since the last call:
    // the terminal's size changed, or the program went on after a stop and
    // took the terminal again.
    static bool redrawWanted();

private:
    termios rawSettings() const;
    void enter();

    int input_;
    int output_;
    RawSettings settings_;
    termios original_{};
    bool saved_ = false;
    bool active_ = false;
};

}  // namespace host::terminal
