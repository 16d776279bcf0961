// One DOS command line: its words and its output redirection.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qiracmd {

struct Redirection {
    std::string target;  // a DOS path or a device name such as NUL
    bool append;         // ">>" rather than ">"
};

struct CommandLine {
    std::vector<std::string> words;  // the command and its arguments
    std::optional<Redirection> output;
};

// Splits at blanks and tabs; "> NAME", ">NAME", ">> NAME" and ">>NAME"
// anywhere on the line redirect the standard output. nullopt when a ">"
// has no target.
std::optional<CommandLine> parseCommandLine(std::string_view text);

// Whether a redirection's target is the NUL device, in any case, with or
// without a drive before it or a colon after it.
bool namesNulDevice(std::string target);

}  // namespace qiracmd
