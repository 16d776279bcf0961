// PICSHOW.EXE's load image, by image offset (a file offset less the 64-byte
// executable header). The viewer, the picture tools and the Linux front end
// read these; the DOS build's linker script and start-up code are generated
// from them (dos/picshow/write_layout.cpp).
#pragma once

#include <stdint.h>

// The picture descriptor, at these image offsets. It lies in the viewer's
// own image, so the viewer reads it through its code segment.
struct PictureHeader {
    enum Offset : uint16_t {
        tagWord = 0x03,
        versionMajor = 0x05,
        versionMinor = 0x07,
        rasterOffset = 0x09,
        width = 0x0B,
        height = 0x0D,
        bytesPerLine = 0x0F,
        bitsPerPixel = 0x11,
        compression = 0x13,
        reservedWords = 0x15,
        signatureText = 0x1D,
        palette = 0x36,
    };
    static constexpr uint16_t signatureLength = 25;
    static constexpr uint16_t paletteBytes = 768;
    static constexpr uint16_t codedRows = 2;  // `compression` value of run-length coded rows
};

constexpr uint16_t executableHeaderBytes = 64;  // the "MZ" header: 4 paragraphs, no relocations
// Offset 0 holds the near jump to the start-up code; the picture's
// descriptor and its 768-byte palette follow up to here.
constexpr uint16_t viewerPartStart = 0x0336;  // the viewer's own texts, data and code
constexpr uint16_t stubEnd = 0x2219;          // just past the viewer's last code byte
constexpr uint16_t stackArea = 0x2220;        // the first 16-byte boundary at or past stubEnd
constexpr uint16_t stackSize = 512;
constexpr uint16_t rasterStart = stackArea + stackSize;  // the first raster byte, and the stack's initial top

static_assert(viewerPartStart == PictureHeader::palette + PictureHeader::paletteBytes,
              "the viewer's part follows the palette");
static_assert(stackArea == (stubEnd + 15) / 16 * 16, "the stack area begins on the paragraph past stubEnd");
static_assert(rasterStart == 0x2420, "the raster begins at image offset 2420h");
