// Mapping a true-colour picture onto a fixed set of colours the screen
// shows: error diffusion in the shape of the screen's pixels, an ordered
// (Bayer) dither, or the nearest colour.
#pragma once

#include "tools/mkpicshow/quantise.h"

#include <vector>

namespace mkpicshow {

enum class Spread { diffusion, ordered, nearest };

// How the screen shows one pixel: its height over its width on a 4:3
// monitor (CGA 640x200: 2.4; VGA 640x480: 1).
double pixelAspect(unsigned screenWidth, unsigned screenHeight);

// One palette index per pixel, into `colours` (at most 256, as the screen
// shows them). Diffusion passes each pixel's error on to the neighbours
// below and beside it, weighted by how near they are on the screen, so that
// every area keeps its mean colour; ordered adds a Bayer matrix's offset
// before taking the nearest colour.
std::vector<uint8_t> mapOnto(const RgbImage& image, const std::vector<Rgb>& colours, Spread spread, double aspect);

// The same for black (0) and white (1) by the pixels' grey, the mean of
// their components, as the monitor's brightness shows it.
std::vector<uint8_t> mapOntoBlackAndWhite(const RgbImage& image, Spread spread, double aspect);

}  // namespace mkpicshow
