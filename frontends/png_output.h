// The emulated screen as a PNG file at the mode's own resolution: indexed
// colour with a palette of the colours on the screen (a PC mode shows at most
// 256), in as few bits a pixel as they need. The file at the path is
// replaced whole or not at all; "-" is the standard output.
#pragma once

#include "emulator/card.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace picshow {

// The path that stands for the standard output.
constexpr std::string_view standardOutput = "-";

// `pixels` are 0xRRGGBB, top row first. False with `error` set on failure
// ("PATH: reason"), the file at PATH then left as it was.
bool writePng(const std::string& path, int width, int height, std::span<const uint32_t> pixels, std::string& error);
// The same from the screen's colour numbers: byte for byte the file that
// the colours of its pixels give, without those being built.
bool writePng(const std::string& path, const emu::IndexedFrame& frame, std::string& error);

}  // namespace picshow
