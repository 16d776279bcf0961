#include "frontends/thumbnail.h"

#include <algorithm>
#include <vector>

namespace picshow {
namespace {

// A target pixel's share of each screen pixel on one axis, by area: target
// pixel t spans [t * from, (t + 1) * from) in units where screen pixel s
// spans [s * to, (s + 1) * to).
struct Share {
    int pixel;
    int64_t weight;
};

std::vector<std::vector<Share>> shares(int to, int from) {
    std::vector<std::vector<Share>> out(static_cast<std::size_t>(to));
    for (int t = 0; t < to; ++t) {
        const int64_t begin = int64_t(t) * from, end = int64_t(t + 1) * from;
        for (int s = int(begin / to); s < from && int64_t(s) * to < end; ++s) {
            const int64_t overlap = std::min(end, int64_t(s + 1) * to) - std::max(begin, int64_t(s) * to);
            if (overlap > 0) out[std::size_t(t)].push_back({s, overlap});
        }
    }
    return out;
}

}  // namespace

emu::Frame thumbnailOf(const emu::Frame& screen, unsigned size) {
    emu::Frame out;
    out.graphics = screen.graphics;
    if (screen.width <= 0 || screen.height <= 0 || size == 0) return out;
    out.width = int(size);
    out.height = std::max(1, int(size) * 3 / 4);
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    const auto columns = shares(out.width, screen.width), rows = shares(out.height, screen.height);
    // Every target pixel covers the same area: from-width by from-height units.
    const int64_t area = int64_t(screen.width) * screen.height;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int64_t red = 0, green = 0, blue = 0;
            for (const Share& row : rows[std::size_t(y)])
                for (const Share& column : columns[std::size_t(x)]) {
                    const uint32_t pixel = screen.at(column.pixel, row.pixel);
                    const int64_t weight = row.weight * column.weight;
                    red += (pixel >> 16 & 0xFF) * weight;
                    green += (pixel >> 8 & 0xFF) * weight;
                    blue += (pixel & 0xFF) * weight;
                }
            out.pixels[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] =
                uint32_t((red + area / 2) / area) << 16 | uint32_t((green + area / 2) / area) << 8 |
                uint32_t((blue + area / 2) / area);
        }
    return out;
}

}  // namespace picshow
