// A name that holds what a terminal acts on: an OSC 52 clipboard write ended
// by BEL, CSI as a raw C1 byte and in UTF-8, an OSC and its ST in UTF-8.
// Printed raw, it would write to the clipboard, clear the screen or set a
// title.
#pragma once

#include <string>
#include <string_view>

namespace testcommon {

inline const std::string hostileName =
    "\x1b]52;c;SGk=\x07"
    "A\x9b"
    "2JB\xc2\x9d"
    "0;x\xc2\x9c";

// True when `text` holds none of those bytes raw, and so names it escaped.
inline bool noRawControls(std::string_view text) {
    return text.find_first_of("\x1b\x07\x9b\x9c\x9d") == std::string_view::npos;
}

}  // namespace testcommon
