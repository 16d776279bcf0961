// The host `qira-install` program: the installer's dialogue on this terminal.
#include <cstdio>

#include <unistd.h>

#include "installer/platform/posix/qira_install_options.h"
#include "installer/platform/posix/host_side.h"
#include "installer/installer.h"
#include "installer/platform/posix/terminal_machine.h"

int main(int argc, char** argv) {
    if (const auto status = dos::posix::parseCommandLine(argc, argv)) return *status;
    const std::string warnings = dos::posix::missingFolderWarnings();
    std::fputs(warnings.c_str(), stderr);
    const auto machine = dos::posix::TerminalMachine::start();
    if (!machine) return 1;
    const int16_t code = runInstaller();
    // On a terminal the dialogue's first screen has cleared the warnings away.
    if (!warnings.empty() && ::isatty(STDERR_FILENO)) machine->write(dos::posix::Stream::err, warnings);
    // The installer has left the installed directory current.
    if (installer.completed)
        machine->write(dos::posix::Stream::err, dos::posix::installedFolderNote(machine->drives()));
    else if (const auto& refused = machine->refusedFolder())
        machine->write(dos::posix::Stream::err, dos::posix::refusedFolderNote(*refused));
    dos::exitProgram(code);
}
