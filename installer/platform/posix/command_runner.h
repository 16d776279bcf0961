// Running one command line through the command interpreter.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "installer/platform/posix/posix_machine.h"

namespace dos::posix {

// COMSPEC when it is set, else the stand-in qiracmd beside the running
// executable.
std::filesystem::path commandInterpreter();

using OutputRelay = std::function<void(Stream, std::string_view)>;

// Runs `interpreter /c TEXT` in the context's working directory, with the
// drive map, the current drive and every drive's current directory in its
// environment, and waits for it. Its standard output and error are handed
// to `relay` as they come. Returns the interpreter's exit status (0 when
// the command succeeded), and 1 when it could not be started or was killed.
int16_t runInterpreter(const std::filesystem::path& interpreter, const CommandContext& context,
                       const OutputRelay& relay, bool inputFromNull);

}  // namespace dos::posix
