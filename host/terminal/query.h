// Asking the terminal what it can draw: the primary device attributes
// request (DA1, which every VT-style terminal answers, listing 4 when it
// draws sixel graphics) and kitty's graphics query (answered "OK" by
// terminals with the kitty graphics protocol). Terminals answer in order, so
// the DA1 reply, sent last, closes the answers; a terminal that answers
// nothing costs the time limit.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace host::terminal {

struct Answers {
    bool answered = false;  // the DA1 reply came
    bool sixel = false;     // DA1 lists attribute 4
    bool kitty = false;     // the graphics query was answered OK
    std::string other;      // bytes that were no reply (keys typed meanwhile)
};

// The requests as written: the kitty query (when asked for) then DA1.
std::string requests(bool askKitty);

// The answers found in `bytes` as read from the terminal.
Answers parseAnswers(std::string_view bytes);

// Writes the requests to `output` and reads replies from `input` (which must
// be in raw mode) until the DA1 reply, or `limit` without a byte.
Answers ask(int input, int output, bool askKitty, std::chrono::milliseconds limit);

}  // namespace host::terminal
