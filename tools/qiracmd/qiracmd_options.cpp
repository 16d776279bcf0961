/*
 * Turns the argument vector into one Invocation, which either asks for help or the version,
 * carries an error message, or holds the DOS command line to run. Parsing has no output of its
 * own: usage errors travel back as data. The scan works through getopt's global state, so two
 * parses must not overlap.
 */
#include "tools/qiracmd/qiracmd_options.h"

#include "host/cli.h"
#include "host/quoting.h"

#include <getopt.h>

namespace qiracmd {

namespace {

// Starts above every character value, so the code cannot collide with a short option's letter.
enum : int {
    optVersion = 256,
};

// With a null flag, getopt_long returns the last field, so --help and -h share one branch. The
// zero row ends the table.
const option longOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, optVersion},
    {nullptr, 0, nullptr, 0},
};
// '+': options end at the first other argument; ':' lets the parser answer
// an unknown option itself.
const char shortOptions[] = "+:h";

// Matches the whole word only, so "/cdir" is refused.
bool isCommandSwitch(const std::string& word) { return word == "/c" || word == "/C"; }

Invocation usageError(std::string message) {
    Invocation invocation;
    invocation.action = Invocation::Action::usageError;
    invocation.message = std::move(message);
    return invocation;
}

}  // namespace

Invocation parseArguments(int argc, char** argv) {
    optind = 0;  // a fresh scan, also when called again
    opterr = 0;
    for (;;) {
        // Taken before the call, which moves optind; 0 stands for the first argument, index 1.
        const int previous = optind ? optind : 1;
        const int c = getopt_long(argc, argv, shortOptions, longOptions, nullptr);
        if (c == -1) break;
        // The first option decides: "--help --bogus" still gives help.
        if (c == 'h') return {Invocation::Action::help, {}, {}};
        if (c == optVersion) return {Invocation::Action::version, {}, {}};
        return usageError(host::optionComplaint(c, previous < argc ? argv[previous] : "", optopt, longOptions));
    }
    if (optind >= argc) return usageError("missing /c and the command to run");
    if (!isCommandSwitch(argv[optind]))
        return usageError("expected /c before the command, not " + host::quotedValue(argv[optind]));
    Invocation invocation;
    // For "/c copy A B" optind is 1, so words 2 to 4 give "copy A B". Blanks inside an argument
    // look like separators afterwards, and "/c" alone yields an empty command, still with
    // Action::run.
    for (int i = optind + 1; i < argc; ++i) invocation.command += (i > optind + 1 ? " " : "") + std::string(argv[i]);
    return invocation;
}

std::string usageText() {
    return "Usage: qiracmd [OPTION]... /c COMMAND [ARGUMENT]...\n"
           "Run one DOS command line as the DOS command interpreter would, for\n"
           "qira-install on Linux: \"copy SOURCE DESTINATION\", a self-extracting\n"
           "module with its destination directory, or a host program; \">\", \">>\"\n"
           "and \">nul\" redirect the standard output.\n"
           "\n"
           "  -h, --help     display this help and exit\n"
           "      --version  output version information and exit\n"
           "\n"
           "DOS drives are host folders: QIRA_DRIVE_A to QIRA_DRIVE_Z name them (C: is\n"
           "the home folder when none is set); QIRA_CURRENT_DRIVE and QIRA_DIR_A to\n"
           "QIRA_DIR_Z give the current drive and each drive's current directory.\n"
           "\n"
           "Exit status: the command's own (0 when it did its work, 1 for the\n"
           "interpreter's errors and a module that cannot be unpacked, a host\n"
           "program's status as it is); 125 for a usage error.\n";
}

}  // namespace qiracmd
