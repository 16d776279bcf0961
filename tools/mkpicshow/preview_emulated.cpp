#include "tools/mkpicshow/preview.h"

#include "emulator/machine.h"
#include "emulator/viewer/viewer_program.h"

#include <algorithm>
#include <utility>

namespace mkpicshow {
namespace {

// The super VGA kinds are never detected: the viewer needs their switch.
std::string switchFor(std::string_view machine) {
    static constexpr std::pair<std::string_view, std::string_view> switches[] = {
        {"paradise", " /PAR"}, {"ati", " /ATI"}, {"trident", " /TRI"}, {"tseng", " /TNG"}, {"oak", " /OAK"},
    };
    for (const auto& [name, text] : switches)
        if (name == machine) return std::string(text);
    return "";
}

}  // namespace

bool previewAvailable() { return true; }

std::vector<std::string> previewMachines() { return emu::Machine::names(); }

std::optional<MachineView> showOnMachine(std::string_view machine, std::span<const uint8_t> pictureFile,
                                         std::string& error) {
    auto pc = emu::Machine::create(machine);
    if (!pc) {
        std::string names = "svga";
        for (const std::string& name : emu::Machine::names()) names += " " + name;
        return error = "no emulated machine \"" + std::string(machine) + "\" (the machines: " + names + ")",
               std::nullopt;
    }
    // No wait, and the picture stays on the screen at the end.
    pc->load(pictureFile, switchFor(machine) + " /W00 /DIS");
    MachineView view;
    view.exitCode = emu::runViewerOn(*pc);
    const emu::Frame frame = pc->screen();
    view.graphics = frame.graphics && frame.width > 0 && frame.height > 0;
    view.printed = pc->printed();
    while (!view.printed.empty() && (view.printed.back() == '\n' || view.printed.back() == '\r'))
        view.printed.pop_back();
    view.screen = {unsigned(std::max(frame.width, 0)), unsigned(std::max(frame.height, 0)), {}};
    view.screen.rgb.reserve(frame.pixels.size() * 3);
    for (uint32_t p : frame.pixels) {
        view.screen.rgb.push_back(uint8_t(p >> 16));
        view.screen.rgb.push_back(uint8_t(p >> 8));
        view.screen.rgb.push_back(uint8_t(p));
    }
    return view;
}

}  // namespace mkpicshow
