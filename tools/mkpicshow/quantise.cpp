#include "tools/mkpicshow/quantise.h"

#include <libimagequant.h>

#include <memory>
#include <stdexcept>
#include <unordered_set>

namespace mkpicshow {
namespace {

struct AttrFree {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
};
struct ImageFree {
    void operator()(liq_image* p) const { liq_image_destroy(p); }
};
struct ResultFree {
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};

void check(liq_error error, const char* what) {
    if (error != LIQ_OK) throw std::runtime_error(std::string("colour reduction failed: ") + what);
}

}  // namespace

IndexedImage quantise(const RgbImage& image, const QuantiseOptions& options) {
    if (image.width == 0 || image.height == 0) throw std::runtime_error("colour reduction of an empty image");
    std::vector<uint8_t> rgba(std::size_t(image.width) * image.height * 4);
    for (std::size_t i = 0, n = std::size_t(image.width) * image.height; i < n; ++i) {
        rgba[4 * i + 0] = image.rgb[3 * i + 0];
        rgba[4 * i + 1] = image.rgb[3 * i + 1];
        rgba[4 * i + 2] = image.rgb[3 * i + 2];
        rgba[4 * i + 3] = 255;
    }
    std::unique_ptr<liq_attr, AttrFree> attr(liq_attr_create());
    if (!attr) throw std::runtime_error("colour reduction: out of memory");
    check(liq_set_max_colors(attr.get(), options.maxColours < 2 ? 2 : options.maxColours), "palette size");
    check(liq_set_quality(attr.get(), 0, 100), "quality");
    check(liq_set_speed(attr.get(), 3), "speed");
    if (options.droppedBits > 0) check(liq_set_min_posterization(attr.get(), options.droppedBits), "posterisation");

    std::unique_ptr<liq_image, ImageFree> input(
        liq_image_create_rgba(attr.get(), rgba.data(), int(image.width), int(image.height), 0));
    if (!input) throw std::runtime_error("colour reduction: image not accepted");
    for (const Rgb& c : options.fixed)
        check(liq_image_add_fixed_color(input.get(), liq_color{c.r, c.g, c.b, 255}), "fixed colour");

    liq_result* raw = nullptr;
    check(liq_image_quantize(input.get(), attr.get(), &raw), "palette search");
    std::unique_ptr<liq_result, ResultFree> result(raw);
    check(liq_set_dithering_level(result.get(), options.dither), "dithering level");

    IndexedImage out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(std::size_t(image.width) * image.height);
    check(liq_write_remapped_image(result.get(), input.get(), out.pixels.data(), out.pixels.size()), "remapping");
    const liq_palette* palette = liq_get_palette(result.get());
    for (unsigned i = 0; i < palette->count; ++i)
        out.palette.push_back({palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
    return out;
}

std::vector<Rgb> distinctColours(const RgbImage& image, std::size_t limit) {
    std::vector<Rgb> colours;
    std::unordered_set<uint32_t> seen;
    for (std::size_t i = 0, n = std::size_t(image.width) * image.height; i < n; ++i) {
        const uint32_t key =
            uint32_t(image.rgb[3 * i]) << 16 | uint32_t(image.rgb[3 * i + 1]) << 8 | image.rgb[3 * i + 2];
        if (!seen.insert(key).second) continue;
        if (seen.size() > limit) return {};
        colours.push_back({image.rgb[3 * i], image.rgb[3 * i + 1], image.rgb[3 * i + 2]});
    }
    return colours;
}

}  // namespace mkpicshow
