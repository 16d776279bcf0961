// Fitting a picture's colours to what a display shows: a palette of at most
// 2^bits entries that the adapter can really produce, and an index per pixel.
#pragma once

#include "tools/mkpicshow/displays.h"
#include "tools/mkpicshow/quantise.h"

namespace mkpicshow {

// diffusion where colours must be reduced; ordered: a Bayer matrix,
// steadier on flat-coloured drawings; off: the nearest colour.
enum class Dither { diffusion, ordered, off };

// The colour an EGA shows for a palette entry: each component falls in one
// of four bands, which set neither, the secondary, the primary or both bits.
Rgb egaShown(Rgb c);
// The colour a VGA DAC shows: 6 bits of each component, widened to 8.
Rgb dacShown(Rgb c);
// What a display of `palette` kind shows for a palette entry.
Rgb shownColour(Rgb c, Palette palette);

// The colour of palette entry 0, which the mode set leaves on every part of
// the screen the picture does not cover (and the VGA's border).
struct Background {
    Rgb colour{0, 0, 0};
    // false: the picture fills its screen, so its own colours may take
    // entry 0 where they need every entry.
    bool required = true;
};

// The colour a display of `palette` kind shows nearest to `c`: itself on the
// VGA's DAC, the nearest of the EGA's 64, black or white on one-bit screens.
Rgb nearestShown(Rgb c, Palette palette);

// A picture in palette indices, and whether its colours had to be reduced.
struct FittedColours {
    IndexedImage image;
    bool reduced = false;  // false: its own colours, as the display shows them
};

// Pictures whose colours already fit keep them exactly (as the display shows
// them); others are reduced, dithered unless `dither` is off, with the
// background kept as a fixed colour: on the VGA's DAC by libimagequant; on
// the EGA to 16 of its 64 colours, chosen for the picture, the error
// diffused against the colours the card really shows; on one-bit screens by
// the pixels' brightness. `aspect` is the screen's pixel height over width,
// the shape in which the error is diffused. Entry 0 is the background (as
// the display shows it) unless it is not required and the picture's own
// colours take every entry. One-bit pictures hold black at index 0 and white
// at index 1, whatever the background.
FittedColours fitColours(const RgbImage& image, int bits, Palette palette, Dither dither, const Background& background,
                         double aspect);

// The index whose colour is nearest the background's on the display.
uint8_t backgroundIndex(const IndexedImage& image, Rgb background, Palette palette);

}  // namespace mkpicshow
