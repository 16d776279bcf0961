#include "frontends/thumbnail.h"

#include <algorithm>

namespace picshow {
namespace {

// The screen pixels [first, last) that target pixel `at` of `to` covers on
// an axis of `from` pixels; at least one.
std::pair<int, int> span(int at, int to, int from) {
    const int first = int(int64_t(at) * from / to);
    return {first, std::max(first + 1, int(int64_t(at + 1) * from / to))};
}

}  // namespace

emu::Frame thumbnailOf(const emu::Frame& screen, unsigned size) {
    emu::Frame out;
    out.graphics = screen.graphics;
    if (screen.width <= 0 || screen.height <= 0 || size == 0) return out;
    out.width = int(size);
    out.height = std::max(1, int(size) * 3 / 4);
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    for (int y = 0; y < out.height; ++y) {
        const auto [top, bottom] = span(y, out.height, screen.height);
        for (int x = 0; x < out.width; ++x) {
            const auto [left, right] = span(x, out.width, screen.width);
            uint64_t red = 0, green = 0, blue = 0;
            for (int sy = top; sy < bottom; ++sy)
                for (int sx = left; sx < right; ++sx) {
                    const uint32_t pixel = screen.at(sx, sy);
                    red += pixel >> 16 & 0xFF, green += pixel >> 8 & 0xFF, blue += pixel & 0xFF;
                }
            const uint64_t count = uint64_t(bottom - top) * uint64_t(right - left);
            out.pixels[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] =
                uint32_t((red + count / 2) / count) << 16 | uint32_t((green + count / 2) / count) << 8 |
                uint32_t((blue + count / 2) / count);
        }
    }
    return out;
}

}  // namespace picshow
