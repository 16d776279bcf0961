// The kitty graphics protocol at the emulated screen's own size: the frame's
// RGB pixels as one zlib stream, sent as image 1 (placement 1), so that
// each frame replaces the last in place and kitty scales it to the cells.
#pragma once

#include "emulator/card.h"

#include <string>

namespace picshow {

// The escape sequences that show `frame` over `columns` by `rows` cells from
// the cursor, which stays where it is.
std::string kittyImage(const emu::Frame& frame, int columns, int rows);

// Deletes image 1 and frees its data.
std::string kittyDeleteImage();

}  // namespace picshow
