#include "tools/mkpicshow/dither.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace mkpicshow {
namespace {

struct Tap {
    int dx, dy;
    float weight;
};

// Floyd and Steinberg's four neighbours not yet visited on a left-to-right
// row, with the one beside the pixel weighted by how much nearer it is than
// the row below on the screen: on the CGA's tall pixels (2.4 times as tall as
// wide) more of the error stays on the row, so that it spreads evenly over
// the picture as the monitor shows it.
std::array<Tap, 4> kernelFor(double aspect) {
    std::array<Tap, 4> taps{{{1, 0, 7.0f * float(aspect)}, {-1, 1, 3.0f}, {0, 1, 5.0f}, {1, 1, 1.0f}}};
    float sum = 0;
    for (const Tap& t : taps) sum += t.weight;
    for (Tap& t : taps) t.weight /= sum;
    return taps;
}

// The Bayer matrix of 8 by 8, each threshold 0 to 63 once.
int bayer(unsigned x, unsigned y) {
    int v = 0;
    for (int bit = 0; bit < 3; ++bit) {
        const unsigned xb = (x >> bit) & 1, yb = (y >> bit) & 1;
        v |= int((xb ^ yb) << (2 * (2 - bit) + 1) | yb << (2 * (2 - bit)));
    }
    return v;
}

float offsetAt(unsigned x, unsigned y) { return (float(bayer(x, y)) + 0.5f) / 64.0f - 0.5f; }

// Corrected values stay within this much of the 0 to 255 range, so that an
// error the palette cannot absorb does not run on across the picture.
constexpr float overshoot = 48.0f;

template <int N>
struct Pixel {
    std::array<float, N> v;
};

// Error diffusion over rows of N components, serpentine; `choose` gives the
// index for a corrected value and `shown` that index's components.
template <int N, typename Choose, typename Shown>
std::vector<uint8_t> diffuse(unsigned width, unsigned height, const std::vector<Pixel<N>>& source, double aspect,
                             Choose choose, Shown shown) {
    const auto taps = kernelFor(aspect);
    std::vector<uint8_t> out(std::size_t(width) * height);
    // Errors for this row and the next, with a column of margin each side.
    std::vector<Pixel<N>> here(width + 2, Pixel<N>{}), below(width + 2, Pixel<N>{});
    for (unsigned y = 0; y < height; ++y) {
        const bool leftward = y % 2 == 1;
        for (unsigned i = 0; i < width; ++i) {
            const unsigned x = leftward ? width - 1 - i : i;
            const std::size_t at = std::size_t(y) * width + x;
            Pixel<N> wanted;
            for (int c = 0; c < N; ++c)
                wanted.v[c] = std::clamp(source[at].v[c] + here[x + 1].v[c], -overshoot, 255.0f + overshoot);
            const uint8_t index = choose(wanted);
            out[at] = index;
            const Pixel<N> got = shown(index);
            for (const Tap& t : taps) {
                const int tx = int(x) + (leftward ? -t.dx : t.dx);
                if (tx < 0 || tx >= int(width)) continue;
                Pixel<N>& target = t.dy == 0 ? here[std::size_t(tx) + 1] : below[std::size_t(tx) + 1];
                for (int c = 0; c < N; ++c) target.v[c] += (wanted.v[c] - got.v[c]) * t.weight;
            }
        }
        std::swap(here, below);
        std::fill(below.begin(), below.end(), Pixel<N>{});
    }
    return out;
}

float squared(const Pixel<3>& a, Rgb b) {
    const float dr = a.v[0] - b.r, dg = a.v[1] - b.g, db = a.v[2] - b.b;
    return dr * dr + dg * dg + db * db;
}

uint8_t nearest(const Pixel<3>& p, const std::vector<Rgb>& colours) {
    std::size_t best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < colours.size(); ++i)
        if (const float d = squared(p, colours[i]); d < bestDistance) bestDistance = d, best = i;
    return uint8_t(best);
}

// The mean distance from each colour to its nearest other: how far an
// ordered dither must push a pixel for it to reach the next colour.
float spacing(const std::vector<Rgb>& colours) {
    if (colours.size() < 2) return 0;
    double sum = 0;
    for (const Rgb& a : colours) {
        unsigned best = std::numeric_limits<unsigned>::max();
        for (const Rgb& b : colours)
            if (!(a == b)) best = std::min(best, distanceSquared(a, b));
        sum += std::sqrt(float(best));
    }
    return float(sum / double(colours.size()));
}

}  // namespace

double pixelAspect(unsigned screenWidth, unsigned screenHeight) { return (3.0 * screenWidth) / (4.0 * screenHeight); }

std::vector<uint8_t> mapOnto(const RgbImage& image, const std::vector<Rgb>& colours, Spread spread, double aspect) {
    std::vector<Pixel<3>> source(std::size_t(image.width) * image.height);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = {{float(image.rgb[3 * i]), float(image.rgb[3 * i + 1]), float(image.rgb[3 * i + 2])}};
    if (spread == Spread::diffusion)
        return diffuse<3>(
            image.width, image.height, source, aspect, [&](const Pixel<3>& p) { return nearest(p, colours); },
            [&](uint8_t i) {
                return Pixel<3>{{float(colours[i].r), float(colours[i].g), float(colours[i].b)}};
            });
    const float step = spread == Spread::ordered ? spacing(colours) : 0.0f;
    std::vector<uint8_t> out(source.size());
    for (unsigned y = 0; y < image.height; ++y)
        for (unsigned x = 0; x < image.width; ++x) {
            const std::size_t at = std::size_t(y) * image.width + x;
            Pixel<3> p = source[at];
            const float offset = step * offsetAt(x, y);
            for (float& v : p.v) v += offset;
            out[at] = nearest(p, colours);
        }
    return out;
}

std::vector<uint8_t> mapOntoBlackAndWhite(const RgbImage& image, Spread spread, double aspect) {
    std::vector<Pixel<1>> grey(std::size_t(image.width) * image.height);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = {{(float(image.rgb[3 * i]) + float(image.rgb[3 * i + 1]) + float(image.rgb[3 * i + 2])) / 3.0f}};
    if (spread == Spread::diffusion)
        return diffuse<1>(
            image.width, image.height, grey, aspect,
            [](const Pixel<1>& p) { return uint8_t(p.v[0] >= 127.5f ? 1 : 0); },
            [](uint8_t i) { return Pixel<1>{{i ? 255.0f : 0.0f}}; });
    std::vector<uint8_t> out(grey.size());
    for (unsigned y = 0; y < image.height; ++y)
        for (unsigned x = 0; x < image.width; ++x) {
            const std::size_t at = std::size_t(y) * image.width + x;
            const float threshold = spread == Spread::ordered ? (offsetAt(x, y) + 0.5f) * 255.0f : 127.5f;
            out[at] = grey[at].v[0] > threshold ? 1 : 0;
        }
    return out;
}

}  // namespace mkpicshow
