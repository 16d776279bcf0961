#include "installer/platform/browser/command_line.h"

#include "tools/qiracmd/commands.h"
#include "tools/qiracmd/dos_command_line.h"

#include <string>
#include <vector>

namespace dos::browser {
namespace {

// The command that runs: its machine, and whether its standard output goes
// to NUL.
struct Running {
    BrowserMachine* machine = nullptr;
    bool outputDiscarded = false;
};
Running running;

int runLine(std::string_view text) {
    const auto line = qiracmd::parseCommandLine(text);
    if (!line) {
        qiracmd::sayError("Syntax error");
        return 1;
    }
    if (line->words.empty()) return 0;
    // Only NUL takes the output here: a file it would go to stays unwritten.
    if (line->output && qiracmd::redirectionDevice(line->output->target) != "NUL") {
        qiracmd::sayError("File creation error");
        return 1;
    }
    running.outputDiscarded = line->output.has_value();
    const std::string& command = line->words.front();
    const std::vector<std::string> arguments(line->words.begin() + 1, line->words.end());
    const auto& drives = running.machine->drives();
    if (posix::sameNameIgnoringCase(command, "copy")) return qiracmd::copyCommand(drives, arguments);
    // The distribution disk's programs are modules: no other kind runs here.
    if (const auto program = qiracmd::findProgram(drives, command); program && qiracmd::isModuleProgram(*program))
        return qiracmd::runModuleProgram(drives, *program, arguments);
    qiracmd::sayError("Bad command or file name");
    return 1;
}

}  // namespace

int16_t runInPage(BrowserMachine& machine, std::string_view text) {
    running.machine = &machine;
    const int status = runLine(text);
    running = {};
    return int16_t(status);
}

}  // namespace dos::browser

// The commands' messages, on the installer's screen as the interpreter's
// output shows there.
namespace qiracmd {

void sayError(const std::string& text) { dos::browser::running.machine->write(dos::posix::Stream::err, text + "\n"); }

void say(const std::string& text) {
    if (!dos::browser::running.outputDiscarded)
        dos::browser::running.machine->write(dos::posix::Stream::out, text + "\n");
}

}  // namespace qiracmd
