// The terminal window's title while a picture is shown: the picture's name,
// set only where the terminal keeps a stack of titles (xterm, VTE's
// terminals, kitty), so that the title it had comes back at the end. Inside
// tmux and GNU screen a title is the pane's, which nothing gives back: it is
// left alone there.
#pragma once

#include "frontends/terminal_capabilities.h"

#include <string>
#include <string_view>

namespace picshow {

// Whether this environment names a terminal that keeps titles on a stack.
bool keepsTitleStack(const Environment& environment);

// The sequences: the title saved on the terminal's stack, a new one, the
// saved one back.
std::string pushTitle();
std::string setTitle(std::string_view title);
std::string popTitle();

class TerminalTitle {
public:
    TerminalTitle(int output, bool supported) : output_(output), supported_(supported) {}
    ~TerminalTitle() { restore(); }
    TerminalTitle(const TerminalTitle&) = delete;
    TerminalTitle& operator=(const TerminalTitle&) = delete;

    void set(std::string_view title);
    // The title the terminal had before the first set.
    void restore();

private:
    int output_;
    bool supported_;
    bool pushed_ = false;
};

}  // namespace picshow
