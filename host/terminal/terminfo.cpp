// The terminfo database through ncurses' low-level interface. <term.h>
// defines macros named after every capability (columns, lines, ...): it is
// included here alone.
#include "host/terminal/terminfo.h"

#include <curses.h>
#include <term.h>

namespace host::terminal {

Description describe(const std::string& term) {
    Description description;
    if (term.empty()) return description;
    TERMINAL* previous = cur_term;
    int error = 0;
    // -1: no file descriptor; only the entry is read, nothing is written.
    if (setupterm(term.c_str(), -1, &error) != OK) {
        set_curterm(previous);
        return description;
    }
    description.found = true;
    description.colours = tigetnum(const_cast<char*>("colors"));
    description.directColour = tigetflag(const_cast<char*>("RGB")) > 0 || tigetflag(const_cast<char*>("Tc")) > 0;
    const char* rev = tigetstr(const_cast<char*>("rev"));
    description.reverseVideo = rev != nullptr && rev != reinterpret_cast<char*>(-1);
    TERMINAL* mine = cur_term;
    set_curterm(previous);
    del_curterm(mine);
    return description;
}

}  // namespace host::terminal
