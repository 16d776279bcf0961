// The installer dialogue in a web page: the distribution disk (bundled at
// /A of the in-memory file system) as drive A:, current, and an empty drive
// C:. The page's script (install.html) calls qira_install once per module
// instance and offers the installed folder as a ZIP file afterwards.
#include "installer/installer.h"
#include "installer/platform/browser/browser_machine.h"

#include "host/program_exit.h"

#include <emscripten.h>

#include <string>
#include <sys/stat.h>

namespace {

std::string installedFolder;

}  // namespace

// The dialogue's exit code.
extern "C" EMSCRIPTEN_KEEPALIVE int qira_install() {
    ::mkdir("/C", 0777);
    dos::browser::BrowserMachine machine(dos::posix::DriveMap({{'A', "/A"}, {'C', "/C"}}, "/A"), 25);
    int code = 0;
    try {
        dos::exitProgram(runInstaller());
    } catch (const host::ProgramExit& exit) {
        code = exit.code;
    }
    // The installer leaves the installed directory current.
    if (installer.completed) installedFolder = machine.drives().currentFolder().string();
    return code;
}

// The folder of the in-memory file system that the installation filled;
// empty unless the dialogue reached "Installation complete.".
extern "C" EMSCRIPTEN_KEEPALIVE const char* qira_installed_folder() { return installedFolder.c_str(); }
