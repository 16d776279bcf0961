/*
 * Turns a true-colour picture into palette indices by one of three routes: black and white, the
 * EGA's colours or the VGA's DAC. Each route first tries to keep the picture's own colours through
 * exactColours, and where that does not do it takes or chooses a palette and maps the pixels onto
 * it. Black or the background is then brought to index 0 where the route asks for it, with palette
 * and pixels changed together so that they stay in step. `reduced` in the result tells which way
 * was taken.
 */
#include "tools/mkpicshow/colours.h"

#include "tools/mkpicshow/dither.h"
#include "tools/mkpicshow/palette_choice.h"

#include <algorithm>
#include <unordered_map>

namespace mkpicshow {
namespace {

uint32_t key(Rgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

// The four levels map to themselves (0x55 is 85, in the band 52 to 119), so a colour already
// converted does not change again. The test for EGA colours in egaColours rests on this.
uint8_t egaLevel(uint8_t c) {
    if (c <= 51) return 0x00;
    if (c <= 119) return 0x55;
    if (c <= 187) return 0xAA;
    return 0xFF;
}

// The top two of the six bits fill the low two, so that full scale stays full: 255 becomes 63,
// then 252 | 3 = 255. 100 becomes 25, then 100 | 1 = 101.
uint8_t widen6(uint8_t c) {
    const uint8_t v = c >> 2;
    return uint8_t(v << 2 | v >> 4);
}

// The image's own colours as the palette, when there are few enough.
std::optional<IndexedImage> exactColours(const RgbImage& image, std::size_t limit) {
    // An empty list counts as no exact palette, which sends the caller on to reduce the colours.
    const std::vector<Rgb> colours = distinctColours(image, limit);
    if (colours.empty()) return std::nullopt;
    std::unordered_map<uint32_t, uint8_t> index;
    // Indices are bytes, so `limit` must not exceed 256; the callers pass 2 or at most 256.
    for (std::size_t i = 0; i < colours.size(); ++i) index[key(colours[i])] = uint8_t(i);
    IndexedImage out{image.width, image.height, colours, {}};
    out.pixels.reserve(std::size_t(image.width) * image.height);
    for (unsigned y = 0; y < image.height; ++y)
        for (unsigned x = 0; x < image.width; ++x) out.pixels.push_back(index[key(image.at(x, y))]);
    return out;
}

float ditherLevel(Dither dither) { return dither == Dither::off ? 0.0f : 1.0f; }

// Puts `colour` at index `at` where the palette has it at `at` or later.
void moveTo(IndexedImage& image, Rgb colour, std::size_t at) {
    // order[new] is the old index. For a palette A, B, C with C wanted at 0 it becomes 2, 1, 0:
    // the two entries change places and the others stay. If the colour is not found, the order
    // stays as it was and so does the picture.
    std::vector<uint8_t> order(image.palette.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = uint8_t(i);
    for (std::size_t i = at; i < order.size(); ++i)
        if (image.palette[order[i]] == colour) {
            std::swap(order[i], order[at]);
            break;
        }
    std::vector<uint8_t> newIndex(order.size());
    std::vector<Rgb> palette(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The inverse of `order`, from old index to new, which the pixels need.
        newIndex[order[i]] = uint8_t(i);
        palette[i] = image.palette[order[i]];
    }
    image.palette = palette;
    for (uint8_t& p : image.pixels) p = newIndex[p];
}

// The first palette entry whose colour, as `shown` makes it, is nearest `colour`.
template <typename Shown>
std::size_t nearestEntry(const std::vector<Rgb>& palette, Rgb colour, Shown shown) {
    // Ties keep the lowest index. An empty palette also gives 0, so a caller that uses the result
    // as an index needs at least one entry.
    std::size_t best = 0;
    for (std::size_t i = 1; i < palette.size(); ++i)
        if (distanceSquared(shown(palette[i]), colour) < distanceSquared(shown(palette[best]), colour)) best = i;
    return best;
}

// The entry nearest `colour` set to it exactly and moved to index 0.
void nearestToFront(IndexedImage& image, Rgb colour) {
    // Writing the colour first lets moveTo find the entry by value. If the palette already held
    // the colour, its first copy is at distance 0 and is the one chosen, so both steps work on the
    // same entry.
    image.palette[nearestEntry(image.palette, colour, [](Rgb c) { return c; })] = colour;
    moveTo(image, colour, 0);
}

// An exact palette with the background at index 0: taken from the picture's
// colours, or put in front of them where there is room. False when it needs
// an entry there is no room for.
bool backgroundFirst(IndexedImage& image, Rgb background, std::size_t count, bool required) {
    if (std::find(image.palette.begin(), image.palette.end(), background) != image.palette.end()) {
        moveTo(image, background, 0);
        return true;
    }
    if (image.palette.size() < count) {
        image.palette.insert(image.palette.begin(), background);
        // The insertion moved the old entries up by one. There were fewer than `count`, at most
        // 255, so the highest index was 254 and cannot wrap.
        for (uint8_t& p : image.pixels) ++p;
        return true;
    }
    // With a full palette the image is left as it is: entry 0 stays the picture's own colour, or
    // the caller reduces.
    return !required;
}

Spread spreadFor(Dither dither) {
    switch (dither) {
        case Dither::ordered:
            return Spread::ordered;
        case Dither::off:
            return Spread::nearest;
        case Dither::diffusion:
            break;
    }
    return Spread::diffusion;
}

FittedColours blackAndWhite(const RgbImage& image, Dither dither, double aspect) {
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    if (auto exact = exactColours(image, 2)) {
        const bool bw =
            std::all_of(exact->palette.begin(), exact->palette.end(), [&](Rgb c) { return c == black || c == white; });
        if (bw) {
            // A picture of one colour gets the missing one, so that both entries exist. All white
            // gives white, black; moveTo then swaps them and the pixels become 1.
            if (exact->palette.size() == 1) exact->palette.push_back(exact->palette[0] == black ? white : black);
            moveTo(*exact, black, 0);
            return {*exact, false};
        }
    }
    return {{image.width, image.height, {black, white}, mapOntoBlackAndWhite(image, spreadFor(dither), aspect)}, true};
}

// The EGA's 64 colours: every component at one of its four levels.
std::vector<Rgb> egaColoursAll() {
    std::vector<Rgb> all;
    for (uint8_t r : {0x00, 0x55, 0xAA, 0xFF})
        for (uint8_t g : {0x00, 0x55, 0xAA, 0xFF})
            for (uint8_t b : {0x00, 0x55, 0xAA, 0xFF}) all.push_back({r, g, b});
    return all;
}

FittedColours egaColours(const RgbImage& image, std::size_t count, Dither dither, const Background& background,
                         double aspect) {
    const Rgb shownBackground = egaShown(background.colour);
    // A picture in EGA colours already keeps them; any other colour is
    // mixed from the EGA's, so that an area keeps its mean colour.
    if (auto exact = exactColours(image, count)) {
        // Tested before the loop below converts the palette, after which any colour would pass.
        const bool ega =
            std::all_of(exact->palette.begin(), exact->palette.end(), [](Rgb c) { return egaShown(c) == c; });
        // Matters with dithering off, where colours are snapped, not mixed. Two may become the
        // same (100 and 110 both give 0x55); the duplicates stay as separate entries.
        for (Rgb& c : exact->palette) c = egaShown(c);
        if ((ega || dither == Dither::off) && backgroundFirst(*exact, shownBackground, count, background.required))
            return {*exact, false};
    }
    std::vector<Rgb> fixed;
    // The background uses up one of the `count` entries only when it is required.
    if (background.required) fixed.push_back(shownBackground);
    const std::vector<Rgb> chosen = chooseColours(image, egaColoursAll(), count, fixed, aspect);
    IndexedImage out{image.width, image.height, chosen, mapOnto(image, chosen, spreadFor(dither), aspect)};
    if (background.required) moveTo(out, shownBackground, 0);
    return {out, true};
}

FittedColours dacColours(const RgbImage& image, std::size_t count, Dither dither, const Background& background,
                         double aspect) {
    if (auto exact = exactColours(image, count))
        if (backgroundFirst(*exact, background.colour, count, background.required)) return {*exact, false};
    QuantiseOptions options;
    options.maxColours = int(count);
    options.droppedBits = 2;
    // For an ordered dither the quantiser only picks the palette, undithered; its pixels are
    // replaced below.
    options.dither = dither == Dither::ordered ? 0.0f : ditherLevel(dither);
    options.fixed = {background.colour};
    IndexedImage out = quantise(image, options);
    if (dither == Dither::ordered) {
        // Distances are measured to what the DAC shows, not to the stored values. `shown` keeps
        // the palette's order, so its indices are valid for out.palette.
        std::vector<Rgb> shown;
        for (Rgb c : out.palette) shown.push_back(dacShown(c));
        out.pixels = mapOnto(image, shown, Spread::ordered, aspect);
    }
    // The fixed colour comes back as the DAC keeps it; the palette stores
    // the background as given.
    nearestToFront(out, background.colour);
    return {out, true};
}

}  // namespace

Rgb egaShown(Rgb c) { return {egaLevel(c.r), egaLevel(c.g), egaLevel(c.b)}; }
Rgb dacShown(Rgb c) { return {widen6(c.r), widen6(c.g), widen6(c.b)}; }

Rgb shownColour(Rgb c, Palette palette) {
    switch (palette) {
        case Palette::vgaDac:
            return dacShown(c);
        case Palette::ega64:
            return egaShown(c);
        case Palette::mono:
            return c;
    }
    return c;
}

// Unlike shownColour, this leaves a VGA colour unrounded.
Rgb nearestShown(Rgb c, Palette palette) {
    switch (palette) {
        case Palette::vgaDac:
            return c;
        case Palette::ega64:
            return egaShown(c);
        case Palette::mono: {
            // By brightness (ITU-R BT.601 weights).
            const unsigned luma = 299u * c.r + 587u * c.g + 114u * c.b;
            // The weights add up to 1000, so the limit is a brightness of 128: grey 128 gives
            // white and 127 black. Pure green (149685) gives white, pure red (76245) black.
            return luma >= 1000u * 128 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
        }
    }
    return c;
}

FittedColours fitColours(const RgbImage& image, int bits, Palette palette, Dither dither, const Background& background,
                         double aspect) {
    if (bits == 1 || palette == Palette::mono) return blackAndWhite(image, dither, aspect);
    // Depths above 4 all get 256 entries; 4 gives 16.
    const std::size_t count = std::size_t(1) << (bits > 4 ? 8 : bits);
    if (palette == Palette::ega64) return egaColours(image, count, dither, background, aspect);
    return dacColours(image, count, dither, background, aspect);
}

// Entries are compared as shown, so two that differ only in bits the DAC drops tie, and the lower
// index wins.
uint8_t backgroundIndex(const IndexedImage& image, Rgb background, Palette palette) {
    return uint8_t(nearestEntry(image.palette, nearestShown(background, palette),
                                [palette](Rgb c) { return shownColour(c, palette); }));
}

}  // namespace mkpicshow
