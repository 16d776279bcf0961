// picshow on the host: self-displaying pictures run on an emulated PC, one
// after the other, shown in a window, in the terminal or as a PNG file.
#include "frontends/machine_choice.h"
#include "frontends/picshow_options.h"
#include "frontends/picture_source.h"
#include "frontends/session.h"

#include "host/cli.h"
#include "host/quoting.h"
#include "emulator/machine.h"
#include "emulator/viewer/viewer_program.h"
#include "tools/picture/file_kind.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace picshow;

// Status of every error of the host program itself, options included: every
// other code is some key's.
constexpr int hostError = 2;
// The key code of Esc, which ends a run of several pictures.
constexpr int escapeCode = 27;

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The picture named on the command line, or the one this program carries,
// or the built-in one; nothing when it cannot be read (reported).
std::optional<std::vector<uint8_t>> pictureBytes(const std::string& program, const std::string* path) {
    std::string error;
    if (path) {
        auto bytes = readPictureFile(*path, error);
        if (!bytes) host::fail(program, error, 0);
        return bytes;
    }
    if (auto carried = carriedPicture("/proc/self/exe", error)) return carried;
    if (!error.empty()) {
        host::fail(program, error, 0);
        return std::nullopt;
    }
    const auto delivered = deliveredPicture();
    return std::vector<uint8_t>(delivered.begin(), delivered.end());
}

// The window's title: the picture's name, and its place among several.
std::string titleOf(const std::string& program, const std::string* path, std::size_t index, std::size_t count) {
    if (!path) return program;
    std::string title = baseName(*path);
    if (count > 1) title += " (" + std::to_string(index + 1) + " of " + std::to_string(count) + ")";
    return title + " - " + program;
}

struct Outcome {
    int code = 0;
    bool goOn = true;  // another picture may follow
};

// The machine for the picture, and its DOS command line; nothing when the
// switch it needs does not fit (reported). Said with -v, as is a picture cut
// short in any case.
std::optional<std::pair<MachineChoice, std::string>> machineFor(const std::string& program, const Options& options,
                                                                const std::string& name,
                                                                std::span<const uint8_t> picture) {
    if (const auto cut = picture::cutShort(picture))
        host::fail(program,
                   name + ": picture file cut short: " + std::to_string(cut->whole) + " of " +
                       std::to_string(cut->named) + " rows",
                   0);
    MachineChoice choice{options.machine, "", "given with --machine"};
    if (options.machine == automaticMachine) choice = chooseMachine(picture, options.commandTail);
    std::string tail = options.commandTail + choice.addedSwitch;
    if (tail.size() > maxCommandTail) {
        host::fail(program,
                   "the DOS command line with " + choice.addedSwitch.substr(1) + " holds more than " +
                       std::to_string(maxCommandTail) + " characters",
                   0);
        return std::nullopt;
    }
    if (options.verbose)
        host::fail(program,
                   name + ": machine " + choice.machine + " (" + choice.reason + ")" +
                       (choice.addedSwitch.empty() ? "" : ", " + choice.addedSwitch.substr(1) + " added"),
                   0);
    return std::pair{std::move(choice), std::move(tail)};
}

// One picture, start to end, on the machine it needs.
Outcome showPicture(const std::string& program, const Options& options, Session& session, const std::string* path,
                    std::size_t index, std::size_t count) {
    const auto picture = pictureBytes(program, path);
    if (!picture) return {hostError, true};
    const std::string name = path ? host::quotedName(*path) : "the picture";
    const auto chosen = machineFor(program, options, name, *picture);
    if (!chosen) return {hostError, true};
    const auto& [choice, tail] = *chosen;

    auto machine = emu::Machine::create(choice.machine);
    if (!machine) {
        host::fail(program, "no machine named " + host::quotedValue(choice.machine), 0);
        return {hostError, false};
    }
    const bool headless = options.display == DisplayKind::png || options.display == DisplayKind::none;
    machine->setClock(headless ? emu::Machine::Clock::deterministic : emu::Machine::Clock::realTime);
    session.beginPicture(titleOf(program, path, index, count), choice.machine, index + 1 < count);
    machine->setHooks(&session);
    machine->load(*picture, tail);
    session.typeInitialKeys(*machine);
    int code = 0;
    try {
        code = emu::runViewerOn(*machine);
    } catch (const Session::Interrupted&) {
        // Ctrl-C where the viewer takes no key: the display given back, and
        // the status of a program that SIGINT ended.
        machine->setHooks(nullptr);
        session.abandon();
        return {interruptedStatus, false};
    }
    if (index + 1 < count)
        session.keepKeys(*machine, tail);
    else
        session.finish(*machine);
    machine->setHooks(nullptr);
    if (session.failed()) return {hostError, false};
    if (options.thumbnailSize) {
        // A file manager's thumbnailer: success is the file.
        if (session.captured()) return {0, false};
        host::fail(program, name + ": the picture never came to its wait, so there is no screen to make small", 0);
        return {hostError, false};
    }
    // Esc typed, or the window closed, ends the run; an Esc handed over
    // because no key could come does not.
    const bool escTyped = code == escapeCode && !session.keySubstituted();
    return {code, !escTyped && !session.closed()};
}

int run(const std::string& program, int argc, char** argv) {
    const std::vector<std::string> machineNames = emu::Machine::names();
    const std::vector<std::string_view> machines(machineNames.begin(), machineNames.end());
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const ParsedOptions parsed = parseOptions(args, machines);
    if (!parsed.error.empty()) return host::usageError(program, parsed.error, hostError);
    const Options& options = parsed.options;
    if (options.help) {
        std::fputs(usageText(program, machines).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        host::printVersion(program);
        return 0;
    }
    if (options.display == DisplayKind::png && options.pictures.size() > 1)
        return host::usageError(
            program,
            "--display=png:PATH writes one picture, and " + std::to_string(options.pictures.size()) + " were given",
            hostError);

    Session session(options, program);
    const std::size_t count = std::max<std::size_t>(1, options.pictures.size());
    Outcome outcome;
    for (std::size_t index = 0; index < count && outcome.goOn; ++index)
        outcome = showPicture(program, options, session, options.pictures.empty() ? nullptr : &options.pictures[index],
                              index, count);
    return outcome.code;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = baseName(argc > 0 && argv[0] && *argv[0] ? argv[0] : "picshow");
    try {
        return run(program, argc, argv);
    } catch (const std::exception& e) {
        return host::fail(program, std::string("internal error: ") + e.what(), hostError);
    }
}
