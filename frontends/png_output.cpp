#include "frontends/png_output.h"

#include "host/staged_files.h"
#include "host/quoting.h"
#include "host/write_all.h"
#include "frontends/zlib_stream.h"

#include <unistd.h>

#include <libdeflate.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace picshow {
namespace {

// PNG's colour types and its filter type "none": rows are stored
// unfiltered, as suits palette indices.
constexpr uint8_t truecolour = 2, indexedColour = 3;
constexpr uint8_t noFilter = 0;

// The screen as PNG rows of palette indices, each row behind its filter
// byte, and the palette of the colours it shows in the order they first
// appear.
struct Palette {
    uint32_t count = 0;
    std::array<uint8_t, 3 * 256> rgb{};  // red, green, blue of each
};
struct IndexedScreen {
    Palette palette;
    std::vector<uint8_t> rows;
};

// Colours looked up by an open-addressed table sixteen times the largest
// palette, so that a colour is nearly always in the first slot it tries; a
// slot holds a mark, the colour and its index in one word.
class ColourTable {
public:
    // The colour's index, a new one while there is room; nothing when the
    // palette is full.
    std::optional<uint8_t> indexOf(uint32_t colour, Palette& palette) {
        const uint64_t key = keyOf(colour);
        std::size_t slot = slotOf(colour);
        if (const uint64_t entry = slots_[slot]; (entry & ~uint64_t(0xFF)) == key) return uint8_t(entry);
        return search(colour, key, slot, palette);
    }

private:
    static constexpr uint64_t occupied = uint64_t(1) << 63;
    static constexpr unsigned slotBits = 12;
    static constexpr std::size_t slots = std::size_t(1) << slotBits;

    static uint64_t keyOf(uint32_t colour) { return occupied | uint64_t(colour) << 8; }
    static std::size_t slotOf(uint32_t colour) { return (colour * 0x9E3779B1u) >> (32 - slotBits); }

    // The colour past its first slot, or a new entry.
    std::optional<uint8_t> search(uint32_t colour, uint64_t key, std::size_t slot, Palette& palette) {
        for (uint64_t entry; (entry = slots_[slot]) != 0; slot = (slot + 1) & (slots - 1))
            if ((entry & ~uint64_t(0xFF)) == key) return uint8_t(entry);
        if (palette.count == 256) return std::nullopt;
        const auto index = uint8_t(palette.count++);
        palette.rgb[3 * index] = uint8_t(colour >> 16);
        palette.rgb[3 * index + 1] = uint8_t(colour >> 8);
        palette.rgb[3 * index + 2] = uint8_t(colour);
        slots_[slot] = key | index;
        return index;
    }

    std::array<uint64_t, slots> slots_{};
};

// One byte a pixel; nothing when the screen shows more than 256 colours
// (no PC mode does).
std::optional<IndexedScreen> indexScreen(std::span<const uint32_t> pixels, int width, int height) {
    IndexedScreen screen;
    screen.rows.resize((std::size_t(width) + 1) * std::size_t(height));
    ColourTable table;
    uint8_t* out = screen.rows.data();
    const uint32_t* in = pixels.data();
    for (int y = 0; y < height; ++y) {
        *out++ = noFilter;
        for (int x = 0; x < width; ++x) {
            const auto index = table.indexOf(*in++ & 0xFFFFFF, screen.palette);
            if (!index) return std::nullopt;
            *out++ = *index;
        }
    }
    return screen;
}

// The same from colour numbers: each number's colour is looked up where
// the number first appears, so the palette comes in the same order.
std::optional<IndexedScreen> indexScreen(const emu::IndexedFrame& frame) {
    IndexedScreen screen;
    screen.rows.resize((std::size_t(frame.width) + 1) * std::size_t(frame.height));
    ColourTable table;
    std::array<int16_t, 256> indexOfNumber;
    indexOfNumber.fill(-1);
    uint8_t* out = screen.rows.data();
    const uint8_t* in = frame.numbers.data();
    for (int y = 0; y < frame.height; ++y) {
        *out++ = noFilter;
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t number = *in++;
            if (indexOfNumber[number] < 0) {
                const auto index = table.indexOf(frame.colours[number] & 0xFFFFFF, screen.palette);
                if (!index) return std::nullopt;
                indexOfNumber[number] = *index;
            }
            *out++ = uint8_t(indexOfNumber[number]);
        }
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

// Rows of one-byte indices packed in place into `bits`-bit ones, the
// leftmost pixel in the most significant bits. A packed byte never lies
// past the first index it holds, so nothing is overwritten before it is read.
void packRows(std::vector<uint8_t>& rows, int width, int height, int bits) {
    if (bits == 8) return;
    const std::size_t rowBytes = (std::size_t(width) * std::size_t(bits) + 7) / 8;
    const int perByte = 8 / bits;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rows.data() + std::size_t(y) * (std::size_t(width) + 1) + 1;
        uint8_t* out = rows.data() + std::size_t(y) * (rowBytes + 1);
        *out++ = noFilter;
        for (int x = 0; x < width; x += perByte) {
            uint8_t packed = 0;
            for (int i = 0; i < perByte; ++i)
                if (x + i < width) packed |= uint8_t(row[x + i] << (8 - bits * (i + 1)));
            *out++ = packed;
        }
    }
    rows.resize((rowBytes + 1) * std::size_t(height));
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
// one zlib stream, end; in truecolour from `pixels` without an indexed
// `screen`. Nothing with `error` set when memory runs out.
std::optional<std::vector<uint8_t>> encodePng(int width, int height, std::optional<IndexedScreen> screen,
                                              std::span<const uint32_t> pixels, std::string& error) {
    const uint8_t depth = screen ? uint8_t(bitsFor(screen->palette.count)) : 8;
    if (screen) packRows(screen->rows, width, height, depth);
    const std::vector<uint8_t> rows = screen ? std::move(screen->rows) : truecolourRows(pixels, width, height);

    const auto compressed = zlibStream(rows);
    if (!compressed) {
        error = "out of memory";
        return std::nullopt;
    }

    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.reserve(compressed->size() + 1024);
    std::vector<uint8_t> header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    // Bit depth, colour type, compression "deflate", filtering "adaptive", no interlace.
    header.insert(header.end(), {depth, screen ? indexedColour : truecolour, 0, 0, 0});
    putChunk(png, "IHDR", header);
    if (screen) putChunk(png, "PLTE", std::span(screen->palette.rgb).first(3 * std::size_t(screen->palette.count)));
    putChunk(png, "IDAT", *compressed);
    putChunk(png, "IEND", {});
    return png;
}

}  // namespace

namespace {

bool hasPixels(const std::string& path, int width, int height, std::size_t count, std::string& error) {
    if (width > 0 && height > 0 && count == std::size_t(width) * std::size_t(height)) return true;
    error = host::quotedName(path) + ": no picture on the screen to write";
    return false;
}

bool writeBytes(const std::string& path, const std::optional<std::vector<uint8_t>>& bytes, std::string& error) {
    if (!bytes) {
        error = host::quotedName(path) + ": " + error;
        return false;
    }
    if (path == standardOutput) {
        if (isatty(STDOUT_FILENO)) {
            error = "will not write a PNG file to a terminal: redirect the standard output";
            return false;
        }
        if (host::writeAll(STDOUT_FILENO, *bytes)) return true;
        error = std::string("cannot write the standard output: ") + std::strerror(errno);
        return false;
    }
    std::string reason;
    if (host::replaceFile(path, *bytes, {}, reason)) return true;
    error = host::quotedName(path) + ": " + reason;
    return false;
}

}  // namespace

bool writePng(const std::string& path, int width, int height, std::span<const uint32_t> pixels, std::string& error) {
    if (!hasPixels(path, width, height, pixels.size(), error)) return false;
    return writeBytes(path, encodePng(width, height, indexScreen(pixels, width, height), pixels, error), error);
}

bool writePng(const std::string& path, const emu::IndexedFrame& frame, std::string& error) {
    if (!hasPixels(path, frame.width, frame.height, frame.numbers.size(), error)) return false;
    auto screen = indexScreen(frame);
    // Never more than 256 colours from 256 numbers; still, without a
    // palette the pixels' colours go out in truecolour.
    if (!screen) return writePng(path, frame.width, frame.height, frame.expanded().pixels, error);
    return writeBytes(path, encodePng(frame.width, frame.height, std::move(screen), {}, error), error);
}

}  // namespace picshow
