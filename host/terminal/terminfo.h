// What the terminal's description (terminfo) says about colours.
#pragma once

#include <string>

namespace host::terminal {

struct Description {
    bool found = false;         // the database has an entry for the name
    int colours = -1;           // "colors": -1 when the entry names none
    bool directColour = false;  // "RGB", or tmux's "Tc": 24-bit colour sequences
    bool reverseVideo = false;  // "rev": two colours by swapping foreground and background
};

// The entry for `term` (the value of TERM) in the terminfo database.
Description describe(const std::string& term);

}  // namespace host::terminal
