// The terminfo database through ncurses' low-level interface, in the
// terminfo library that is loaded when a terminal is first described: only
// picshow's terminal display asks, and a run without it need not load the
// library. <term.h> defines macros named after every capability (columns,
// lines, ...): it is included here alone.
#include "host/terminal/terminfo.h"

#include "host/loaded_library.h"

#include <curses.h>
#include <term.h>

namespace host::terminal {
namespace {

// One entry a line: every function of the library that is called.
#define HOST_TINFO_FUNCTIONS(F) \
    F(del_curterm)              \
    F(set_curterm)              \
    F(setupterm)                \
    F(tigetflag)                \
    F(tigetnum)                 \
    F(tigetstr)

struct Tinfo {
#define HOST_TINFO_POINTER(name) decltype(&::name) name = nullptr;
    HOST_TINFO_FUNCTIONS(HOST_TINFO_POINTER)
#undef HOST_TINFO_POINTER
    TERMINAL** current = nullptr;  // the library's cur_term
};

void findAll(LoadedLibrary& library, Tinfo& functions) {
#define HOST_TINFO_LOOKUP(name) library.find(functions.name, #name)&&
    (void)(HOST_TINFO_FUNCTIONS(HOST_TINFO_LOOKUP) library.find(functions.current, "cur_term"));
#undef HOST_TINFO_LOOKUP
}

}  // namespace

Description describe(const std::string& term) {
    Description description;
    if (term.empty()) return description;
    std::string error;
    const Tinfo* tinfo = loadOnce("libtinfo.so.6", findAll, error);
    if (!tinfo) return description;  // as a terminal the database does not know
    TERMINAL* previous = *tinfo->current;
    int failure = 0;
    // -1: no file descriptor; only the entry is read, nothing is written.
    if (tinfo->setupterm(term.c_str(), -1, &failure) != OK) {
        tinfo->set_curterm(previous);
        return description;
    }
    description.found = true;
    description.colours = tinfo->tigetnum(const_cast<char*>("colors"));
    description.directColour =
        tinfo->tigetflag(const_cast<char*>("RGB")) > 0 || tinfo->tigetflag(const_cast<char*>("Tc")) > 0;
    const char* rev = tinfo->tigetstr(const_cast<char*>("rev"));
    description.reverseVideo = rev != nullptr && rev != reinterpret_cast<char*>(-1);
    TERMINAL* mine = *tinfo->current;
    tinfo->set_curterm(previous);
    tinfo->del_curterm(mine);
    return description;
}

}  // namespace host::terminal
