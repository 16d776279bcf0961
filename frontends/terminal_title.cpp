#include "frontends/terminal_title.h"

#include "host/quoting.h"
#include "host/write_all.h"

namespace picshow {

bool keepsTitleStack(const Environment& environment) {
    // A multiplexer between picshow and the terminal takes the title as its pane's.
    if (!environment.get("TMUX").empty() || !environment.get("STY").empty()) return false;
    const std::string term = environment.get("TERM");
    if (term.starts_with("screen") || term.starts_with("tmux")) return false;
    for (const char* name : {"XTERM_VERSION", "VTE_VERSION", "KITTY_WINDOW_ID"})
        if (!environment.get(name).empty()) return true;
    return term.starts_with("xterm-kitty");
}

// xterm's window operations 22 and 23 with parameter 2: the window title
// saved on the stack and taken back from it; OSC 2: the window title.
std::string pushTitle() { return "\x1b[22;2t"; }
std::string popTitle() { return "\x1b[23;2t"; }

std::string setTitle(std::string_view title) {
    std::string text = "\x1b]2;";
    // A control byte (C0 or C1) would end the string early, or start
    // another: such a name is given escaped, as messages give it.
    return text + host::quotedName(title) + "\x1b\\";
}

void TerminalTitle::set(std::string_view title) {
    if (!supported_) return;
    std::string text = pushed_ ? "" : pushTitle();
    pushed_ = true;
    host::writeAll(output_, text + setTitle(title));
}

void TerminalTitle::restore() {
    if (!pushed_) return;
    pushed_ = false;
    host::writeAll(output_, popTitle());
}

}  // namespace picshow
