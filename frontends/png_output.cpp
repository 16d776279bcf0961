#include "png_output.h"

#include "replace_file.h"

#include <libdeflate.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace picshow {
namespace {

// libdeflate's fastest level: on a screen's indices it takes a third of the
// time of zlib's fastest for files of the same size (a 640x480 photograph:
// 2.7 ms for 187 KB against 8 ms for 180 KB; the delivered picture: 0.3 ms
// for 18 KB), and a seventh of zlib's default level, whose files are 5 %
// smaller. Rows are stored unfiltered, as suits palette indices.
constexpr int compressionLevel = 1;

// PNG's colour types and its filter type "none".
constexpr uint8_t truecolour = 2, indexedColour = 3;
constexpr uint8_t noFilter = 0;

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// The screen as palette indices, one byte a pixel, and the palette of the
// colours it shows in the order they first appear.
struct Palette {
    uint32_t count = 0;
    std::array<uint8_t, 3 * 256> rgb{};  // red, green, blue of each
};
struct IndexedScreen {
    Palette palette;
    std::vector<uint8_t> indices;
};

// Colours looked up by an open-addressed table twice the largest palette.
class ColourTable {
public:
    // The colour's index, a new one while there is room; nothing when the
    // palette is full.
    std::optional<uint8_t> indexOf(uint32_t colour, Palette& palette) {
        std::size_t slot = (colour * 0x9E3779B1u) >> (32 - slotBits);
        while (used_[slot]) {
            if (colours_[slot] == colour) return indices_[slot];
            slot = (slot + 1) & (slots - 1);
        }
        if (palette.count == 256) return std::nullopt;
        const auto index = uint8_t(palette.count++);
        palette.rgb[3 * index] = uint8_t(colour >> 16);
        palette.rgb[3 * index + 1] = uint8_t(colour >> 8);
        palette.rgb[3 * index + 2] = uint8_t(colour);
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

// Rows of `bits`-bit indices as PNG stores them: each behind its filter
// byte, the leftmost pixel in the most significant bits.
std::vector<uint8_t> indexedRows(const std::vector<uint8_t>& indices, int width, int height, int bits) {
    const std::size_t rowBytes = (std::size_t(width) * std::size_t(bits) + 7) / 8;
    std::vector<uint8_t> rows((rowBytes + 1) * std::size_t(height), 0);
    const int perByte = 8 / bits;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = indices.data() + std::size_t(y) * std::size_t(width);
        uint8_t* out = rows.data() + std::size_t(y) * (rowBytes + 1);
        *out++ = noFilter;
        if (bits == 8) {
            std::copy(row, row + width, out);
            continue;
        }
        for (int x = 0; x < width; ++x) out[x / perByte] |= uint8_t(row[x] << (8 - bits * (x % perByte + 1)));
    }
    return rows;
}

std::vector<uint8_t> truecolourRows(std::span<const uint32_t> pixels, int width, int height) {
    std::vector<uint8_t> rows((std::size_t(width) * 3 + 1) * std::size_t(height));
    uint8_t* out = rows.data();
    for (int y = 0; y < height; ++y) {
        *out++ = noFilter;
        for (uint32_t pixel : pixels.subspan(std::size_t(y) * std::size_t(width), std::size_t(width))) {
            *out++ = uint8_t(pixel >> 16);
            *out++ = uint8_t(pixel >> 8);
            *out++ = uint8_t(pixel);
        }
    }
    return rows;
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// A chunk: its length, its type, the data and the CRC-32 of type and data.
void putChunk(std::vector<uint8_t>& png, const char (&type)[5], std::span<const uint8_t> data) {
    put32(png, uint32_t(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(png, libdeflate_crc32(0, png.data() + start, png.size() - start));
}

// The PNG file's bytes: signature, header, palette, the rows compressed as
// one zlib stream, end. Nothing with `error` set when memory runs out.
std::optional<std::vector<uint8_t>> encodePng(int width, int height, std::span<const uint32_t> pixels,
                                              std::string& error) {
    const auto screen = indexScreen(pixels);
    const uint8_t depth = screen ? uint8_t(bitsFor(screen->palette.count)) : 8;
    const std::vector<uint8_t> rows =
        screen ? indexedRows(screen->indices, width, height, depth) : truecolourRows(pixels, width, height);

    const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(compressionLevel));
    if (!compressor) {
        error = "out of memory";
        return std::nullopt;
    }
    std::vector<uint8_t> compressed(libdeflate_zlib_compress_bound(compressor.get(), rows.size()));
    compressed.resize(
        libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(), compressed.data(), compressed.size()));

    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.reserve(compressed.size() + 1024);
    std::vector<uint8_t> header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    // Bit depth, colour type, compression "deflate", filtering "adaptive", no interlace.
    header.insert(header.end(), {depth, screen ? indexedColour : truecolour, 0, 0, 0});
    putChunk(png, "IHDR", header);
    if (screen) putChunk(png, "PLTE", std::span(screen->palette.rgb).first(3 * std::size_t(screen->palette.count)));
    putChunk(png, "IDAT", compressed);
    putChunk(png, "IEND", {});
    return png;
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
