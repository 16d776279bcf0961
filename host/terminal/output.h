// Writing to the terminal: the whole text, across interrupted and partial
// writes; false when the terminal went away before everything was written.
#pragma once

#include "host/write_all.h"

namespace host::terminal {

using host::writeAll;

}  // namespace host::terminal
