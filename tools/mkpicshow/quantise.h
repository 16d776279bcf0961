// Colour reduction through libimagequant: a palette of at most 256 colours
// and one index per pixel, optionally limited to colours a display can show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkpicshow {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The squared distance between two colours, each component counted alike.
inline unsigned distanceSquared(Rgb a, Rgb b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return unsigned(dr * dr + dg * dg + db * db);
}

// True colour, top row first, three bytes per pixel.
struct RgbImage {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint8_t> rgb;
    Rgb at(unsigned x, unsigned y) const {
        const std::size_t i = (std::size_t(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

struct IndexedImage {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<Rgb> palette;     // at most 256 entries
    std::vector<uint8_t> pixels;  // width * height palette indices
};

struct QuantiseOptions {
    int maxColours = 256;    // 2 to 256
    float dither = 1.0f;     // 0 = nearest colour, 1 = full error diffusion
    int droppedBits = 0;     // low bits of each component the display ignores
    std::vector<Rgb> fixed;  // colours that must be in the palette
};

// Throws std::runtime_error with libimagequant's reason when it fails.
IndexedImage quantise(const RgbImage& image, const QuantiseOptions& options);

// Every distinct colour of the image, in the order of first appearance, or
// an empty list as soon as there are more than `limit`.
std::vector<Rgb> distinctColours(const RgbImage& image, std::size_t limit);

}  // namespace mkpicshow
