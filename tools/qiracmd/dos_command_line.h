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

// The device a redirection's target names, upper case ("NUL", "CON",
// "PRN"), or nullopt for a file. DOS finds its devices before any file, in
// every folder and with any extension, a colon after the name allowed:
// "nul", "C:NUL:", "NUL.TXT" and "C:\TEMP\NUL.LOG" are all NUL.
std::optional<std::string> redirectionDevice(std::string target);

}  // namespace qiracmd
