#include "tools/mkpicshow/preview.h"

#include "emulator/machine.h"
#include "emulator/viewer/viewer_program.h"
#include "host/quoting.h"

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

std::optional<RgbImage> showOnMachine(std::string_view machine, std::span<const uint8_t> pictureFile,
                                      std::string& error) {
    auto pc = emu::Machine::create(machine);
    if (!pc) {
        std::string names = "svga";
        for (const std::string& name : emu::Machine::names()) names += " " + name;
        return error = "no emulated machine " + host::quotedValue(machine) + " (the machines: " + names + ")",
               std::nullopt;
    }
    // No wait, and the picture stays on the screen at the end.
    pc->load(pictureFile, switchFor(machine) + " /W00 /DIS");
    const int code = emu::runViewerOn(*pc);
    const emu::Frame frame = pc->screen();
    if (!frame.graphics || frame.width <= 0 || frame.height <= 0) {
        std::string printed = pc->printed();
        while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r')) printed.pop_back();
        return error = "the " + std::string(machine) + " machine ended in text mode (exit code " +
                       std::to_string(code) + (printed.empty() ? "" : ": " + printed) + ")",
               std::nullopt;
    }
    RgbImage out{unsigned(frame.width), unsigned(frame.height), {}};
    out.rgb.reserve(frame.pixels.size() * 3);
    for (uint32_t p : frame.pixels) {
        out.rgb.push_back(uint8_t(p >> 16));
        out.rgb.push_back(uint8_t(p >> 8));
        out.rgb.push_back(uint8_t(p));
    }
    return out;
}

}  // namespace mkpicshow
