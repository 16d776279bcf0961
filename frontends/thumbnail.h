// The emulated screen made small, as a file manager shows a picture: at the
// 4:3 shape of a PC monitor whatever the mode's pixel count, at most `size`
// pixels wide and high, each pixel the mean of the screen's pixels it covers,
// weighted by how much of each it covers.
#pragma once

#include "emulator/card.h"

namespace picshow {

emu::Frame thumbnailOf(const emu::Frame& screen, unsigned size);

}  // namespace picshow
