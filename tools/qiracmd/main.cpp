// qiracmd: the command-interpreter stand-in. Runs one DOS command line,
// given after "/c", on the drives that its parent handed down in the
// environment: copy, a self-extracting module, or a host program, with the
// standard output redirected by ">" or discarded by ">nul".
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "tools/qiracmd/dos_command_line.h"
#include "tools/qiracmd/commands.h"
#include "host/cli.h"
#include "tools/qiracmd/qiracmd_options.h"

namespace qiracmd {

namespace {

constexpr const char* programName = "qiracmd";

// Points the standard output at the redirection's target. Of DOS's
// devices NUL discards and CON is the console already; the printer and
// serial ports do not exist here, and no file may take their names.
bool redirectOutput(const DriveMap& drives, const Redirection& redirection) {
    fs::path target = "/dev/null";
    if (const auto device = redirectionDevice(redirection.target)) {
        if (*device == "CON") return true;
        if (*device != "NUL") return false;
    } else {
        const auto path = drives.resolve(redirection.target);
        if (!path || path->components.empty()) return false;
        target = path->host;
    }
    const int flags = O_WRONLY | O_CREAT | (redirection.append ? O_APPEND : O_TRUNC);
    const int fd = ::open(target.c_str(), flags, 0666);
    if (fd < 0) return false;
    std::fflush(stdout);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
    return true;
}

int runLine(const DriveMap& drives, const std::string& text) {
    const auto line = parseCommandLine(text);
    if (!line) {
        sayError("Syntax error");
        return 1;
    }
    if (line->words.empty()) return 0;
    if (line->output && !redirectOutput(drives, *line->output)) {
        sayError("File creation error");
        return 1;
    }
    const std::string& command = line->words.front();
    const std::vector<std::string> arguments(line->words.begin() + 1, line->words.end());
    if (dos::posix::sameNameIgnoringCase(command, "copy")) return copyCommand(drives, arguments);
    if (const auto program = findProgram(drives, command)) {
        if (isModuleProgram(*program)) return runModuleProgram(drives, *program, arguments);
        if (::access(program->c_str(), X_OK) == 0) return runHostProgram(*program, arguments);
    }
    sayError("Bad command or file name");
    return 1;
}

}  // namespace

}  // namespace qiracmd

using qiracmd::programName;

int main(int argc, char** argv) {
    using qiracmd::Invocation;
    const Invocation invocation = qiracmd::parseArguments(argc, argv);
    switch (invocation.action) {
        case Invocation::Action::help:
            std::fputs(qiracmd::usageText().c_str(), stdout);
            return 0;
        case Invocation::Action::version:
            host::printVersion(programName);
            return 0;
        case Invocation::Action::usageError:
            return host::usageError(programName, invocation.message, qiracmd::statusUsage);
        case Invocation::Action::run:
            break;
    }
    // A file-size limit then reads as a failed write, reported like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    std::error_code error;
    const auto drives = qiracmd::DriveMap::fromEnvironment(std::filesystem::current_path(error), true);
    const int status = qiracmd::runLine(drives, invocation.command);
    std::fflush(stdout);
    return status;
}
