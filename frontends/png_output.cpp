#include "png_output.h"

#include "replace_file.h"

#include <spng.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace picshow {
namespace {

// zlib's fastest level with its run-length strategy: a PC screen's rows are
// long runs of few colours, which that finds as well as a full search at a
// fraction of the time. Rows are stored unfiltered, as is best for indices.
constexpr int compressionLevel = 1;
constexpr int compressionStrategy = 3;  // Z_RLE

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// The screen as palette indices, one byte a pixel, and the palette of the
// colours it shows in the order they first appear.
struct IndexedScreen {
    spng_plte palette{};
    std::vector<uint8_t> indices;
};

// Colours looked up by an open-addressed table twice the largest palette.
class ColourTable {
public:
    // The colour's index, a new one while there is room; nothing when the
    // palette is full.
    std::optional<uint8_t> indexOf(uint32_t colour, spng_plte& palette) {
        std::size_t slot = (colour * 0x9E3779B1u) >> (32 - slotBits);
        while (used_[slot]) {
            if (colours_[slot] == colour) return indices_[slot];
            slot = (slot + 1) & (slots - 1);
        }
        if (palette.n_entries == 256) return std::nullopt;
        const auto index = uint8_t(palette.n_entries++);
        palette.entries[index] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), 0};
        used_[slot] = true;
        colours_[slot] = colour;
        indices_[slot] = index;
        return index;
    }

private:
    static constexpr unsigned slotBits = 9;
    static constexpr std::size_t slots = std::size_t(1) << slotBits;
    std::array<bool, slots> used_{};
    std::array<uint32_t, slots> colours_{};
    std::array<uint8_t, slots> indices_{};
};

// Nothing when the screen shows more than 256 colours (no PC mode does).
std::optional<IndexedScreen> indexScreen(std::span<const uint32_t> pixels) {
    IndexedScreen screen;
    screen.indices.resize(pixels.size());
    ColourTable table;
    uint32_t last = 0;
    uint8_t lastIndex = 0;
    bool haveLast = false;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t colour = pixels[i] & 0xFFFFFF;
        if (!haveLast || colour != last) {
            const auto index = table.indexOf(colour, screen.palette);
            if (!index) return std::nullopt;
            last = colour, lastIndex = *index, haveLast = true;
        }
        screen.indices[i] = lastIndex;
    }
    return screen;
}

// The fewest bits a pixel that index `colours` colours: 1, 2, 4 or 8.
int bitsFor(uint32_t colours) {
    if (colours <= 2) return 1;
    if (colours <= 4) return 2;
    if (colours <= 16) return 4;
    return 8;
}

// Rows of `bits`-bit indices packed as PNG stores them: leftmost pixel in
// the most significant bits, each row starting on a byte.
std::vector<uint8_t> packRows(const std::vector<uint8_t>& indices, int width, int height, int bits) {
    if (bits == 8) return indices;
    const std::size_t rowBytes = (std::size_t(width) * std::size_t(bits) + 7) / 8;
    std::vector<uint8_t> packed(rowBytes * std::size_t(height), 0);
    const int perByte = 8 / bits;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = indices.data() + std::size_t(y) * std::size_t(width);
        uint8_t* out = packed.data() + std::size_t(y) * rowBytes;
        for (int x = 0; x < width; ++x)
            out[x / perByte] |= uint8_t(row[x] << (8 - bits * (x % perByte + 1)));
    }
    return packed;
}

std::vector<uint8_t> truecolourRows(std::span<const uint32_t> pixels) {
    std::vector<uint8_t> rgb(pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgb[3 * i] = uint8_t(pixels[i] >> 16);
        rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
        rgb[3 * i + 2] = uint8_t(pixels[i]);
    }
    return rgb;
}

// The PNG file's bytes; nothing with `error` set when libspng refuses.
std::optional<std::vector<uint8_t>> encodePng(int width, int height, std::span<const uint32_t> pixels,
                                              std::string& error) {
    std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) {
        error = "out of memory";
        return std::nullopt;
    }
    spng_ctx* png = context.get();
    spng_ihdr header{};
    header.width = uint32_t(width);
    header.height = uint32_t(height);
    auto screen = indexScreen(pixels);
    std::vector<uint8_t> rows;
    if (screen) {
        header.bit_depth = uint8_t(bitsFor(screen->palette.n_entries));
        header.color_type = SPNG_COLOR_TYPE_INDEXED;
        rows = packRows(screen->indices, width, height, header.bit_depth);
    } else {
        header.bit_depth = 8;
        header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
        rows = truecolourRows(pixels);
    }
    int status = spng_set_option(png, SPNG_ENCODE_TO_BUFFER, 1);
    if (!status) status = spng_set_option(png, SPNG_IMG_COMPRESSION_LEVEL, compressionLevel);
    if (!status) status = spng_set_option(png, SPNG_IMG_COMPRESSION_STRATEGY, compressionStrategy);
    if (!status) status = spng_set_option(png, SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
    if (!status) status = spng_set_ihdr(png, &header);
    if (!status && screen) status = spng_set_plte(png, &screen->palette);
    if (!status) status = spng_encode_image(png, rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    std::size_t length = 0;
    void* buffer = status ? nullptr : spng_get_png_buffer(png, &length, &status);
    if (!buffer) {
        error = spng_strerror(status);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + length);
    std::free(buffer);
    return bytes;
}

}  // namespace

bool writePng(const std::string& path, int width, int height, std::span<const uint32_t> pixels, std::string& error) {
    if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * std::size_t(height)) {
        error = path + ": no picture on the screen to write";
        return false;
    }
    const auto bytes = encodePng(width, height, pixels, error);
    if (!bytes) {
        error = path + ": " + error;
        return false;
    }
    return replaceFile(path, *bytes, error);
}

}  // namespace picshow
