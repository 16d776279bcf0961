#include "tools/mkpicshow/palette_choice.h"

#include "tools/mkpicshow/dither.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mkpicshow {
namespace {

// Pixels the choice is judged on: enough to see every area's mixture.
constexpr std::size_t judgedPixels = 40000;

// The picture reduced by the same whole factor both ways, each pixel the
// mean of its block, so that the reduced copy keeps every area's colour.
RgbImage reduced(const RgbImage& image) {
    const std::size_t pixels = std::size_t(image.width) * image.height;
    const auto factor = unsigned(std::ceil(std::sqrt(double(pixels) / judgedPixels)));
    if (factor <= 1) return image;
    const unsigned w = (image.width + factor - 1) / factor, h = (image.height + factor - 1) / factor;
    RgbImage out{w, h, std::vector<uint8_t>(std::size_t(w) * h * 3)};
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            unsigned sum[3] = {0, 0, 0}, n = 0;
            for (unsigned sy = y * factor; sy < std::min(image.height, (y + 1) * factor); ++sy)
                for (unsigned sx = x * factor; sx < std::min(image.width, (x + 1) * factor); ++sx, ++n) {
                    const Rgb c = image.at(sx, sy);
                    sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
                }
            for (int c = 0; c < 3; ++c) out.rgb[(std::size_t(y) * w + x) * 3 + std::size_t(c)] = uint8_t(sum[c] / n);
        }
    return out;
}

bool contains(const std::vector<Rgb>& colours, Rgb c) {
    return std::find(colours.begin(), colours.end(), c) != colours.end();
}

}  // namespace

std::vector<Rgb> chooseColours(const RgbImage& image, const std::vector<Rgb>& candidates, std::size_t count,
                               const std::vector<Rgb>& fixed, double aspect) {
    const RgbImage judged = reduced(image);
    std::vector<Rgb> kept = fixed;
    for (Rgb c : candidates)
        if (!contains(kept, c)) kept.push_back(c);
    std::vector<std::size_t> uses;
    for (;;) {
        const std::vector<uint8_t> indices = mapOnto(judged, kept, Spread::diffusion, aspect);
        uses.assign(kept.size(), 0);
        for (uint8_t i : indices) ++uses[i];
        if (kept.size() <= count) break;
        // What dropping a colour costs: its pixels, each moved to the
        // nearest colour left.
        std::size_t drop = kept.size();
        double least = std::numeric_limits<double>::max();
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (contains(fixed, kept[i])) continue;
            double nearestOther = std::numeric_limits<double>::max();
            for (std::size_t j = 0; j < kept.size(); ++j)
                if (j != i) nearestOther = std::min(nearestOther, double(distanceSquared(kept[i], kept[j])));
            if (const double cost = double(uses[i]) * nearestOther; cost < least) least = cost, drop = i;
        }
        if (drop == kept.size()) break;  // only fixed colours left
        kept.erase(kept.begin() + long(drop));
    }
    // The fixed colours first, then the most used.
    std::vector<std::size_t> order(kept.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const bool fa = contains(fixed, kept[a]), fb = contains(fixed, kept[b]);
        return fa != fb ? fa : uses[a] > uses[b];
    });
    std::vector<Rgb> out;
    for (std::size_t i : order)
        if (contains(fixed, kept[i]) || uses[i] > 0 || out.size() < 2) out.push_back(kept[i]);
    return out;
}

}  // namespace mkpicshow
