// Reading self-displaying picture files back on the host: the descriptor,
// the palette and the raster, walked code by code the way the viewer walks
// it, with every departure from the layout's row coding named.
#pragma once

#include "tools/picture/picture_file.h"

#include <optional>
#include <string>

namespace picture {

// The row limits of the viewer's far read position: the first row must lie
// within the first 64 KB of the image, and after each row the position is
// renormalised, so a row and the one before it share one segment.
constexpr std::size_t firstRowLimit = 0x10000 - rasterStart;  // 56,288
constexpr std::size_t adjacentRowsLimit = 65521;

// Where each picture row starts in the raster, its plane rows decoded.
struct CodedRows {
    std::vector<std::size_t> starts;  // raster offset of each row
    std::size_t end = 0;              // raster offset after the last row
    std::vector<uint8_t> decoded;     // rows * planes * planeBytes bytes
    std::size_t longestRun = 0;
    std::string fault;         // empty when every row follows the layout
    bool rasterEnded = false;  // the fault: the raster ends before the rows do
};

// Walks `rows` picture rows of `planes` coded plane rows of `planeBytes`
// each. A fault (a run past its plane row's end, a run of 0, data that ends
// inside a row) stops the walk and is named in `fault`.
CodedRows walkCodedRows(std::span<const uint8_t> raster, std::size_t planeBytes, int planes, unsigned rows);

// The first broken row limit, given the stored length of each row.
std::optional<std::string> rowLimitProblem(std::span<const std::size_t> rowLengths);

struct ParsedFile {
    Picture picture;  // pixels decoded from the raster
    std::size_t fileSize = 0;
    uint16_t lastPageBytes = 0;           // executable header, offset 02h
    uint16_t pages = 0;                   // executable header, offset 04h
    std::vector<std::size_t> rowLengths;  // stored bytes of each row
    std::size_t longestRun = 0;
};

// Parses a whole file; std::nullopt and a reason when it breaks the layout.
std::optional<ParsedFile> parseFile(std::span<const uint8_t> file, std::string& error);

}  // namespace picture
