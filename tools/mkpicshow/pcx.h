// ZSoft PCX files: the 128-byte header, the run-length coded scan lines and
// the 256-colour palette behind them. Pictures of 8 bits in one plane whose
// rows already follow the self-displaying layout's coding are taken over as
// they are; every other kind is decoded to true colour.
#pragma once

#include "tools/mkpicshow/quantise.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mkpicshow {

struct PcxFile {
    unsigned width = 0;
    unsigned height = 0;
    int bitsPerPixel = 0;                             // per plane: 1, 2, 4 or 8
    int planes = 0;                                   // 1 to 4
    unsigned bytesPerLine = 0;                        // per plane
    bool coded = true;                                // encoding byte 1
    std::array<uint8_t, 48> headerPalette{};          // 16 colours
    std::optional<std::array<uint8_t, 768>> palette;  // the 256-colour palette, when present
    std::vector<uint8_t> data;                        // the scan lines as stored
};

bool looksLikePcx(std::span<const uint8_t> bytes);

// std::nullopt and a reason for a file that is not a PCX this reader knows.
std::optional<PcxFile> parsePcx(std::span<const uint8_t> bytes, std::string& error);

// The picture in true colour.
std::optional<RgbImage> decodePcx(const PcxFile& pcx, std::string& error);

// An 8-bit, one-plane, coded PCX whose every row decodes to exactly
// `bytesPerLine` bytes with no run crossing a row end and no run of 0: its
// scan lines, as the layout stores coded rows.
std::optional<std::vector<uint8_t>> layoutRaster(const PcxFile& pcx);

}  // namespace mkpicshow
