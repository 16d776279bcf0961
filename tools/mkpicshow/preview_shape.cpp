#include "tools/mkpicshow/preview.h"

namespace mkpicshow {

RgbImage monitorShape(const RgbImage& screen) {
    if (screen.width == 0 || screen.height == 0) return screen;
    const unsigned width = screen.width < 640 ? screen.width * 2 : screen.width;
    const unsigned height = width * 3 / 4;
    RgbImage out{width, height, std::vector<uint8_t>(std::size_t(width) * height * 3)};
    for (unsigned y = 0; y < height; ++y) {
        const unsigned sy = unsigned(uint64_t(y) * screen.height / height);
        for (unsigned x = 0; x < width; ++x) {
            const unsigned sx = unsigned(uint64_t(x) * screen.width / width);
            const std::size_t from = (std::size_t(sy) * screen.width + sx) * 3, to = (std::size_t(y) * width + x) * 3;
            out.rgb[to] = screen.rgb[from];
            out.rgb[to + 1] = screen.rgb[from + 1];
            out.rgb[to + 2] = screen.rgb[from + 2];
        }
    }
    return out;
}

}  // namespace mkpicshow
