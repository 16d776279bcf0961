// The user's terminal: raw keys without echo while the installer runs, and
// its own settings back on every way out, signals included.
#pragma once

#include "host/terminal/raw_mode.h"

#include <optional>

namespace dos::posix {

struct TerminalSize {
    int columns;
    int rows;
};

class Terminal {
public:
    // Raw mode on standard input when it is a terminal; Ctrl-C still raises
    // SIGINT, which restores the settings and ends the process.
    Terminal();

    void suspend() { raw_.suspend(); }  // the saved settings, for a child program
    void resume() { raw_.resume(); }    // raw mode again

    static bool isTerminal(int fd);
    // The size of the terminal on standard output, when it tells one.
    static std::optional<TerminalSize> size();

private:
    host::terminal::RawMode raw_;
};

}  // namespace dos::posix
