// qiracmd's own command line: options, then "/c" and the DOS command.
#pragma once

#include <string>

namespace qiracmd {

// The status of a usage error of qiracmd itself, apart from the statuses a
// command passes back (1 for DOS's own errors, anything for a host program),
// as env(1) and timeout(1) keep 125 for theirs.
constexpr int statusUsage = 125;

struct Invocation {
    enum class Action { run, help, version, usageError };
    Action action = Action::run;
    std::string command;  // the DOS command line: the words after "/c", joined by blanks
    std::string message;  // for a usage error
};

// getopt_long over argv, ending at the first argument that is not an
// option, since "/c" and the DOS command follow.
Invocation parseArguments(int argc, char** argv);

// The text of --help.
std::string usageText();

}  // namespace qiracmd
