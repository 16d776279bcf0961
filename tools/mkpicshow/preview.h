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

// The screen after the picture file has run on `machine` ("vga", "ega", ...);
// std::nullopt and a reason when there is no such machine or no emulator.
std::optional<RgbImage> showOnMachine(std::string_view machine, std::span<const uint8_t> pictureFile,
                                      std::string& error);

// The screen as the monitor shows it: stretched to 4:3, as the window and
// the terminal show it, each pixel repeated (nearest neighbour), so the
// colours stay the screen's own. Narrow modes (320 wide) are doubled first.
RgbImage monitorShape(const RgbImage& screen);

}  // namespace mkpicshow
