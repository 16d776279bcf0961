// picshow on the host: the self-displaying picture run on an emulated PC,
// shown in a window, in the terminal or as a PNG file.
#include "frontends/picshow_options.h"
#include "frontends/picture_source.h"
#include "frontends/session.h"

#include "host/cli.h"
#include "host/quoting.h"
#include "emulator/machine.h"
#include "emulator/viewer/viewer_program.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

// Status of every error of the host program itself, options included: every
// other code is some key's.
constexpr int hostError = 2;

std::string baseName(const char* path) {
    std::string name = path && *path ? path : "picshow";
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

int run(const std::string& program, int argc, char** argv) {
    using namespace picshow;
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

    std::vector<uint8_t> picture;
    std::string error;
    if (options.picture) {
        auto bytes = readPictureFile(*options.picture, error);
        if (!bytes) return host::fail(program, error, hostError);
        picture = std::move(*bytes);
    } else if (auto carried = carriedPicture("/proc/self/exe", error)) {
        picture = std::move(*carried);
    } else if (!error.empty()) {
        return host::fail(program, error, hostError);
    } else {
        const auto delivered = deliveredPicture();
        picture.assign(delivered.begin(), delivered.end());
    }

    auto machine = emu::Machine::create(options.machine);
    if (!machine) return host::fail(program, "no machine named " + host::quotedValue(options.machine), hostError);
    const bool headless = options.display == DisplayKind::png || options.display == DisplayKind::none;
    machine->setClock(headless ? emu::Machine::Clock::deterministic : emu::Machine::Clock::realTime);
    Session session(options, program);
    machine->setHooks(&session);
    machine->load(picture, options.commandTail);
    session.typeInitialKeys(*machine);
    int code = 0;
    try {
        code = emu::runViewerOn(*machine);
    } catch (const Session::Interrupted&) {
        // Ctrl-C where the viewer takes no key: the display given back, and
        // the status of a program that SIGINT ended.
        machine->setHooks(nullptr);
        session.abandon();
        return interruptedStatus;
    }
    session.finish(*machine);
    machine->setHooks(nullptr);
    if (session.failed()) return hostError;
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = baseName(argc > 0 ? argv[0] : nullptr);
    try {
        return run(program, argc, argv);
    } catch (const std::exception& e) {
        return host::fail(program, std::string("internal error: ") + e.what(), hostError);
    }
}
