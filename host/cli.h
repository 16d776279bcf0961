#pragma once
// The conventions that every host program of the package follows on its
// command line: "--version" prints one line, and a usage error is reported as
// "prog: message" followed by "Try 'prog --help'." on standard error.
//
// Each program parses its own options with getopt_long from a table of
// `option` entries, one a line, and calls these for the common texts.
#include <getopt.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace host {

// "1.3": the project's version.
std::string_view version();

// Prints "prog (QIRA Music System) 1.3" on standard output.
void printVersion(std::string_view program);

// Prints "prog: message" and "Try 'prog --help'." on standard error and
// returns `status`, so that a caller can write `return usageError(...)`.
int usageError(std::string_view program, std::string_view message, int status);

// What is wrong with the argument `word` that getopt_long (with opterr 0)
// refused with `code` ('?' or ':'), `shortOption` being its optopt, in the
// package's words: "unknown option '--colour'", "unknown option '-x'",
// "option '--machine' needs a value", "option '--help' takes no value" or
// "option '--d' is ambiguous; it could be --dither, --dump".
// `options` is the program's table, ended by an entry without a name.
std::string optionComplaint(int code, std::string_view word, int shortOption, const option* options);

// Prints "prog: message" on standard error and returns `status`.
int fail(std::string_view program, std::string_view message, int status);

// The folder that holds the running executable (from /proc/self/exe).
std::filesystem::path executableDir();

// The package's data folder: ../share/qira beside the executable's folder.
// The build tree has the same shape (bin/ and share/qira/), so a program
// finds its data in the build tree and in an installed tree alike.
std::filesystem::path dataDir();

}  // namespace host
