// Parsing the host installer's command line with getopt_long.
#include "installer/platform/posix/qira_install_options.h"

#include <cstdio>
#include <string>

#include <getopt.h>

#include "host/cli.h"
#include "host/quoting.h"

namespace dos::posix {

namespace {

// Decides from the command line whether the dialogue may start. parseCommandLine takes the options
// one by one: help and version print their text and give 0, anything unknown goes to usageError,
// and an empty result tells main to go on.
const char usage[] =
    "Usage: qira-install [OPTION]\n"
    "Run the QIRA Music System installer dialogue in this terminal. Start it in\n"
    "the folder of the distribution disk (the one holding QIRAMUSC.DSK).\n"
    "\n"
    "  -h, --help     show this help and end\n"
    "      --version  show the version and end\n"
    "\n"
    "Drives: QIRA_DRIVE_A ... QIRA_DRIVE_Z name the host folder of each DOS drive\n"
    "(QIRA_DRIVE_C=/tmp/qira-c makes C: that folder); with none set, C: is your\n"
    "home folder. The drive whose folder holds the working directory is the\n"
    "current drive; if none does, the working directory becomes a drive of its\n"
    "own. A variable whose folder does not exist is left out with a warning.\n"
    "After the installation, one line on standard error names the host folder\n"
    "that holds it.\n"
    "\n"
    "Commands: each module is installed by the command interpreter that COMSPEC\n"
    "names, run as 'COMSPEC /c COMMAND'; without COMSPEC, qiracmd beside\n"
    "qira-install. A command that cannot start or ends with a non-zero status\n"
    "ends the installation.\n"
    "\n"
    "Keys come from the terminal; when standard input is not a terminal, each of\n"
    "its bytes is one key (an extended key is a 0 byte and its scan code), and\n"
    "its end aborts the installation.\n"
    "\n"
    "Exit status: 0 when the installation completed or ended quietly (no\n"
    "QIRAMUSC.DSK here, no drive, Esc at the drive question), 1 when it failed or\n"
    "was aborted, 2 for a wrong command line.\n";

// 'V' is only the value returned for --version; the short option string lists h alone, so -V is
// refused. The row of zeros ends the table for getopt_long.
const option options[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

std::optional<int> parseCommandLine(int argc, char** argv) {
    opterr = 0;  // the messages are ours, in the package's form
    // getopt_long keeps its position in globals, so a scan has to start by setting it back to the
    // first argument.
    optind = 1;
    for (;;) {
        // getopt_long moves optind past a rejected option, so the index from before the call is
        // what finds its text: for --bogus in argv[1], `previous` is 1 and optind is already 2.
        const int previous = optind;
        // The leading + stops the scan at the first argument that is not an option, so
        // "qira-install foo --help" complains about foo and does not show the help.
        const int c = getopt_long(argc, argv, "+h", options, nullptr);
        if (c == -1) break;
        switch (c) {
            case 'h':
                std::fputs(usage, stdout);
                return 0;
            case 'V':
                host::printVersion(programName);
                return 0;
            default:
                return host::usageError(
                    programName, host::optionComplaint(c, previous < argc ? argv[previous] : "", optopt, options),
                    usageStatus);
        }
    }
    // A bare -- is consumed by getopt_long, so on its own it leaves nothing here and the dialogue
    // runs.
    if (optind < argc)
        return host::usageError(programName, "unexpected argument " + host::quotedValue(argv[optind]), usageStatus);
    return std::nullopt;
}

}  // namespace dos::posix
