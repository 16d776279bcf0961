// The command line of the host `qira-install`: only --help and --version;
// the dialogue itself takes no arguments.
#pragma once

#include <optional>

namespace dos::posix {

constexpr const char* programName = "qira-install";
constexpr int usageStatus = 2;  // the dialogue's own statuses are 0 and 1

// The status to end with at once (help, version, a usage error), or nothing
// when the dialogue is to run.
std::optional<int> parseCommandLine(int argc, char** argv);

}  // namespace dos::posix
