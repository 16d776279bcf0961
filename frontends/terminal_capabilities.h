// What the terminal can draw: the colours of symbols from the environment
// and the terminal's description, and the graphics protocol from what the
// environment names, confirmed by the terminal's own answers.
#pragma once

#include "frontends/picshow_options.h"

#include "host/terminal/query.h"
#include "host/terminal/terminfo.h"

#include <map>
#include <string>
#include <string_view>

namespace picshow {

// The process's environment, or one made up for a test.
class Environment {
public:
    static Environment current();
    explicit Environment(std::map<std::string, std::string, std::less<>> variables)
        : variables_(std::move(variables)) {}
    // The value, empty when unset.
    std::string get(std::string_view name) const;

private:
    std::map<std::string, std::string, std::less<>> variables_;
};

// The colour mode for symbols, as the chafa command chooses it: the Linux
// console's 16; true colour where COLORTERM, the description or a terminal
// known to have it says so; else the description's count (xterm itself and
// GNU screen have 256 where their TERM names 8); two colours by reverse video, or none, on a
// terminal without colours; chafa's 240 for a terminal without description.
TerminalColours chooseColours(const Environment& environment, const host::terminal::Description& description);

// What the environment names (chafa's terminal database) and what the
// terminal answered. A terminal that answered nothing is taken at the
// environment's word; one that answered has the protocols it confirmed
// (iTerm2 images, which no query confirms, where the environment names
// iTerm2).
struct ProtocolHints {
    bool kitty = false;
    bool iterm = false;
    bool sixels = false;
};
TerminalFormat chooseFormat(const ProtocolHints& environment, const host::terminal::Answers& answers);

// Inside tmux or GNU screen (their variables, or a TERM of theirs as it
// comes through ssh): they take a string they do not know (an APC) as the
// pane's or window's title, answer device attributes themselves, and pass
// no kitty or iTerm2 image on.
bool insideMultiplexer(const Environment& environment);

}  // namespace picshow
