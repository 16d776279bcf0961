// What a machine shows: the picture run on the emulated PC with /W00, and
// the screen read back from the card's memory and registers.
#pragma once

#include "tools/mkpicshow/quantise.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mkpicshow {

bool previewAvailable();
// The emulated machines' names ("vga", "ega", ..., "tseng").
std::vector<std::string> previewMachines();

// What a machine showed at the end of the picture file's run.
struct MachineView {
    RgbImage screen;
    bool graphics = false;  // false: the viewer refused and left a text screen
    int exitCode = 0;
    std::string printed;  // what the viewer printed, line ends trimmed
};

// The screen after the picture file has run on `machine` ("vga", "ega", ...);
// std::nullopt and a reason when there is no such machine or no emulator.
std::optional<MachineView> showOnMachine(std::string_view machine, std::span<const uint8_t> pictureFile,
                                         std::string& error);

// A text screen of 80 columns as the monitor shows it (640x400, at 4:3
// when shaped), light grey on black, with `text` from its top-left corner;
// `fallback`, the card's own rendering, when no font can be had.
RgbImage textScreen(const std::string& text, const RgbImage& fallback);

// The previews side by side, five a row, each with its machine's name.
RgbImage contactSheet(const std::vector<std::pair<std::string, RgbImage>>& previews);

// The screen as the monitor shows it: stretched to 4:3, as the window and
// the terminal show it, each pixel repeated (nearest neighbour), so the
// colours stay the screen's own. Narrow modes (320 wide) are doubled first.
RgbImage monitorShape(const RgbImage& screen);

}  // namespace mkpicshow
