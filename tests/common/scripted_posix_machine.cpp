// The scripted machine: keys from a string, output captured, exits thrown.
#include "tests/common/scripted_posix_machine.h"

#include <system_error>

#include "installer/platform/posix/command_runner.h"
#include "installer/platform/posix/posix_machine.h"

namespace dos::posix {

namespace {

DriveMap scriptedDrives(const Script& script) {
    std::error_code error;
    const fs::path here = script.workingDirectory.empty() ? fs::current_path(error) : script.workingDirectory;
    if (script.drives) return DriveMap(*script.drives, here);
    return DriveMap(DriveMap::foldersFromEnvironment(), here);
}

}  // namespace

class ScriptedMachine::Impl final : public Machine {
public:
    explicit Impl(Script script) : Machine(scriptedDrives(script), script.rows), script_(std::move(script)) {}

    std::string out, err;
    std::size_t nextKeyAt = 0;
    std::vector<CommandContext> commands;

    const Script& script() const { return script_; }

protected:
    int nextKey() override {
        if (nextKeyAt >= script_.keys.size()) return -1;
        return static_cast<unsigned char>(script_.keys[nextKeyAt++]);
    }

    void emit(Stream stream, std::string_view raw, std::string_view) override {
        (stream == Stream::out ? out : err).append(raw);
    }

    void control(std::string_view) override {}

    int16_t runCommand(const CommandContext& context) override {
        commands.push_back(context);
        if (script_.runCommand) return script_.runCommand(context);
        return runInterpreter(
            commandInterpreter(), context, [this](Stream stream, std::string_view text) { write(stream, text); }, true);
    }

    DiskFreeInfo freeSpace(int16_t drive) const override {
        return script_.diskFree ? script_.diskFree(drive) : Machine::freeSpace(drive);
    }

    void finish(int16_t code) override { throw ProgramExit{code}; }

private:
    Script script_;
};

ScriptedMachine::ScriptedMachine(Script script) : impl_(std::make_unique<Impl>(std::move(script))) {}

ScriptedMachine::~ScriptedMachine() = default;

int16_t ScriptedMachine::run(const std::function<int16_t()>& program) {
    try {
        return program();
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
}

std::string ScriptedMachine::screen() const { return impl_->screen().text(); }
std::string ScriptedMachine::row(int16_t row) const { return impl_->screen().rowText(row); }
int16_t ScriptedMachine::cursorRow() const { return impl_->screen().row(); }
int16_t ScriptedMachine::cursorColumn() const { return impl_->screen().column(); }
const std::string& ScriptedMachine::out() const { return impl_->out; }
const std::string& ScriptedMachine::err() const { return impl_->err; }
std::size_t ScriptedMachine::keysLeft() const { return impl_->script().keys.size() - impl_->nextKeyAt; }
char ScriptedMachine::currentDrive() const { return impl_->drives().currentDrive(); }
std::string ScriptedMachine::currentDirectory(char drive) const { return impl_->drives().currentDirectory(drive); }
std::filesystem::path ScriptedMachine::driveFolder(char drive) const { return impl_->drives().folder(drive); }
const std::vector<CommandContext>& ScriptedMachine::commands() const { return impl_->commands; }

}  // namespace dos::posix
