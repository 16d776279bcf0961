// One command line of the installer, run in the page: DOS's copy, and a
// self-extracting module unpacked by the module's own unpacker
// (dos/module/unpack.cpp) over the browser's in-memory file system, with
// ">" and ">nul" redirection, as the command interpreter stand-in runs them
// on Linux.
#pragma once

#include "installer/platform/browser/browser_machine.h"

#include <cstdint>
#include <string_view>

namespace dos::browser {

// What the installer's runCommandLine gives: 0 when the command did its work.
int16_t runInPage(BrowserMachine& machine, std::string_view text);

}  // namespace dos::browser
