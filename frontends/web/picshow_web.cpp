// picshow in a web page: the viewer core on the emulated PC, with the
// page's canvas, keys and clock (web_session.cpp). The page's script
// (picshow.js) calls qira_show once per module instance.
#include "frontends/picshow_options.h"
#include "frontends/picture_source.h"
#include "frontends/web/browser_host.h"
#include "frontends/web/web_session.h"

#include "emulator/machine.h"
#include "tools/picture/file_kind.h"
#include "emulator/viewer/viewer_program.h"

#include <emscripten.h>

#include <exception>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// What qira_show returns when the run could not start, and when a later
// run on the same canvas ended it.
constexpr int notStarted = -1, stopped = -2;

int fail(const std::string& message) {
    qira_fail(("picshow: " + message).c_str());
    return notStarted;
}

// The run as the host program's command line gives it: its options, then
// the DOS command line word by word, so that both check them alike.
picshow::ParsedOptions parse(const char* machine, const char* commandLine, const char* keys) {
    std::vector<std::string> words{std::string("--machine=") + machine};
    if (*keys) words.push_back(std::string("--keys=") + keys);
    words.emplace_back("--");
    // Words as a shell splits a plain line: at blanks and tabs.
    const std::string_view line(commandLine);
    for (std::size_t at = line.find_first_not_of(" \t"); at != line.npos; at = line.find_first_not_of(" \t", at)) {
        const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
        words.emplace_back(line.substr(at, end - at));
        at = end;
    }
    const std::vector<std::string_view> args(words.begin(), words.end());
    const std::vector<std::string> names = emu::Machine::names();
    const std::vector<std::string_view> machines(names.begin(), names.end());
    return picshow::parseOptions(args, machines);
}

int show(std::span<const uint8_t> picture, const char* name, const char* machineName, const char* commandLine,
         const char* keys) {
    using namespace picshow;
    const ParsedOptions parsed = parse(machineName, commandLine, keys);
    if (!parsed.error.empty()) return fail(parsed.error);
    const Options& options = parsed.options;
    if (picture.empty()) picture = deliveredPicture();
    // A Linux picture made by mkpicshow: the picture it carries.
    if (picture::fileKind(picture) == picture::FileKind::carrier)
        if (const auto carried = picture::carriedFile(picture)) picture = *carried;
    if (const auto problem = pictureFileProblem(name, picture)) return fail(*problem);

    auto machine = emu::Machine::create(options.machine);
    // The machine's own time, as the host's PNG run keeps it: the picture
    // is drawn as fast as the tab runs, and the session lets real time pass
    // where the viewer waits (ticks, keys, fade steps).
    machine->setClock(emu::Machine::Clock::deterministic);
    WebSession session(options.keys);
    machine->setHooks(&session);
    machine->load(picture, options.commandTail);
    session.typeInitialKeys(*machine);
    try {
        const int code = emu::runViewerOn(*machine);
        machine->setHooks(nullptr);
        return code;
    } catch (const WebSession::Stopped&) {
        machine->setHooks(nullptr);
        return stopped;
    }
}

}  // namespace

// Shows `size` bytes of a self-displaying picture (none: the delivered
// one), `name` standing for it in messages, on the machine of that name
// with that DOS command line and those keys typed beforehand (--keys
// form). The viewer's exit code, or notStarted with the message given to
// qira_fail, or stopped.
extern "C" EMSCRIPTEN_KEEPALIVE int qira_show(const uint8_t* bytes, size_t size, const char* name, const char* machine,
                                              const char* commandLine, const char* keys) {
    try {
        return show({bytes, size}, name, machine, commandLine, keys);
    } catch (const std::exception& e) {
        return fail(std::string("internal error: ") + e.what());
    }
}

// The names of the machines, separated by blanks.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qira_machine_names() {
    static std::string names;
    if (names.empty())
        for (const std::string& name : emu::Machine::names()) names += (names.empty() ? "" : " ") + name;
    return names.c_str();
}
