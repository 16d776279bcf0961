// One command line of the installer, run in the page by the command
// interpreter stand-in's own commands (tools/qiracmd): DOS's copy, and a
// self-extracting module unpacked by the module's own unpacker over the
// browser's in-memory file system; their messages go to the installer's
// screen, or to NUL.
#pragma once

#include "installer/platform/browser/browser_machine.h"

#include <cstdint>
#include <string_view>

namespace dos::browser {

// What the installer's runCommandLine gives: 0 when the command did its work.
int16_t runInPage(BrowserMachine& machine, std::string_view text);

}  // namespace dos::browser
