// Choosing which of a screen's colours a picture uses when the screen shows
// only some of them at once: 16 of the EGA's 64.
#pragma once

#include "tools/mkpicshow/quantise.h"

#include <vector>

namespace mkpicshow {

// The `count` colours of `candidates` with which the picture, error-diffused
// on a screen of pixels `aspect` times as tall as wide, keeps its colours
// best; `fixed` (the background) is among them. Starting from every
// candidate, the colour the diffused picture misses least is dropped, one at
// a time, judged on a reduced copy of the picture.
std::vector<Rgb> chooseColours(const RgbImage& image, const std::vector<Rgb>& candidates, std::size_t count,
                               const std::vector<Rgb>& fixed, double aspect);

}  // namespace mkpicshow
