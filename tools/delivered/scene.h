// The delivered picture's scene in true colour: a dusk sky over hills, a
// glowing "QIRA" title with "Music System" beneath, a staff of notes and a
// piano keyboard. Deterministic: the same image on every build.
#pragma once

#include "tools/mkpicshow/quantise.h"

namespace delivered {

constexpr unsigned pictureWidth = 289;
constexpr unsigned pictureHeight = 197;

// The top row is pure black, so that it takes palette index 0.
mkpicshow::RgbImage renderScene();

}  // namespace delivered
