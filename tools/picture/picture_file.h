// Writing self-displaying picture files on the host: the row coding and the
// executable layout (64-byte "MZ" header, jump, descriptor, palette, the
// viewer's own part, stack area, raster rows).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "viewer/image_layout.h"

namespace picture {

constexpr std::size_t headerBytes = executableHeaderBytes;
constexpr std::size_t viewerPartEnd = stackArea;  // the viewer's own image ends where the stack area starts
using ::rasterStart;
constexpr std::size_t paletteOffset = PictureHeader::palette;

struct Picture {
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t bitsPerPixel = 8;  // 1, 2, 3, 4 or 8
    int16_t bytesPerLine = 0;  // 1 and 8 bits; 0 = the least that holds `width`
    uint16_t compression = 2;  // 2 = rows run-length coded, else raw
    std::array<uint8_t, 768> palette{};
    std::vector<uint8_t> pixels;  // width * height colour numbers, top row first

    int16_t lineBytes() const;       // bytesPerLine as stored in the descriptor
    std::size_t planeBytes() const;  // decoded bytes of one plane of one row
    int planes() const;              // plane rows per picture row
    uint8_t pixel(unsigned x, unsigned y) const { return pixels[std::size_t(y) * width + x]; }
};

// The decoded planes of one row, plane 0 first, as the layout stores them.
std::vector<std::vector<uint8_t>> decodedPlanes(const Picture& picture, unsigned row);

// PCX run-length coding of one plane row: runs of 1 to 63, never past the
// plane's end; a byte of C0h or above is always written as a run.
std::vector<uint8_t> encodeRuns(std::span<const uint8_t> plane);

// All raster rows, coded or raw as the picture's `compression` says.
std::vector<uint8_t> raster(const Picture& picture);

// The whole file. `viewerImage` is the viewer's own image from offset 0 up to
// the stack area (at most viewerPartEnd bytes: its jump, its data and code; the
// descriptor and palette bytes in it are overwritten). Empty: a near jump to
// 0x125F and zero bytes, a file that the host viewer shows all the same.
std::vector<uint8_t> buildFile(const Picture& picture, std::span<const uint8_t> viewerImage = {});

// The same with an already prepared raster (rows as the layout stores them).
std::vector<uint8_t> buildFileWithRaster(const Picture& picture, std::span<const uint8_t> rasterBytes,
                                         std::span<const uint8_t> viewerImage = {});

}  // namespace picture
