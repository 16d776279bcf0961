// A scripted machine for in-process tests of the installer: keys come from a
// string, the screen is a model readable as text, the standard output and
// error are captured, and exitProgram throws ProgramExit instead of ending
// the process. The drive map, the command runner and the free-space query
// can be replaced.
//
// While a ScriptedMachine exists, every dos:: call goes to it; one exists at
// a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/program_exit.h"
#include "installer/platform/posix/command_context.h"
#include "installer/platform/services.h"

namespace dos::posix {

// Thrown by dos::exitProgram (and at the end of the scripted keys, after
// "Installation aborted." on the standard error) while a ScriptedMachine is
// active.
using host::ProgramExit;

// Runs one command line and returns what runCommandLine returns: 0 when the
// interpreter ran (whatever the command did), non-zero when it could not.
using CommandRunner = std::function<int16_t(const CommandContext&)>;
// Answers diskFree for drive 1 = A.
using FreeSpaceQuery = std::function<DiskFreeInfo(int16_t drive)>;

struct Script {
    // One byte per key; an extended key is a 0 byte followed by its scan
    // code, as DOS delivers it ("\0\x48" is cursor up).
    std::string keys{};
    int16_t rows = 25;  // screen height, 80 columns
    // Letter -> host folder. Unset: taken from the environment (QIRA_DRIVE_A
    // to QIRA_DRIVE_Z, else C: is the home folder).
    std::optional<std::map<char, std::filesystem::path>> drives{};
    // The working directory at start; it picks the current drive. Empty: the
    // process's own. The process's working directory is never changed.
    std::filesystem::path workingDirectory{};
    // Unset: the real command interpreter (COMSPEC, else qiracmd beside the
    // running executable). Every command is recorded either way.
    CommandRunner runCommand{};
    // Unset: the file system of the drive's folder.
    FreeSpaceQuery diskFree{};
};

class ScriptedMachine {
public:
    explicit ScriptedMachine(Script script);
    ~ScriptedMachine();
    ScriptedMachine(const ScriptedMachine&) = delete;
    ScriptedMachine& operator=(const ScriptedMachine&) = delete;

    // Calls `program` (e.g. runInstaller) and returns the code it returned or
    // the code given to exitProgram.
    int16_t run(const std::function<int16_t()>& program);

    // The screen: `rows` lines of exactly 80 characters, each followed by '\n'.
    std::string screen() const;
    // One row (from 1), trailing blanks removed.
    std::string row(int16_t row) const;
    int16_t cursorRow() const;
    int16_t cursorColumn() const;

    const std::string& out() const;  // everything written to the standard output
    const std::string& err() const;  // everything written to the standard error
    std::size_t keysLeft() const;

    char currentDrive() const;                            // 'A'..'Z'
    std::string currentDirectory(char drive) const;       // DOS form, "\" for the root
    std::filesystem::path driveFolder(char drive) const;  // empty when unmapped
    const std::vector<CommandContext>& commands() const;  // every command run, in order

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace dos::posix
