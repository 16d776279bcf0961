// Writing to the terminal: the whole text, across interrupted and partial
// writes.
#pragma once

#include <string_view>

namespace host::terminal {

// False when the terminal went away before everything was written.
bool writeAll(int fd, std::string_view bytes);

}  // namespace host::terminal
