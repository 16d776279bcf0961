// The fuzzers' compact form of a self-displaying picture file: the file
// without the viewer's own code and data (viewerPartStart to rasterStart),
// which the host viewer and the picture reader never read. Mutations then
// land on the executable header, the descriptor, the palette and the
// raster. An input too short to reach the gap is the whole file.
#pragma once

#include "tools/picture/picture_file.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fuzzing {

constexpr std::size_t gapStart = picture::headerBytes + viewerPartStart;  // file offset
constexpr std::size_t gapEnd = picture::headerBytes + picture::rasterStart;

inline std::vector<uint8_t> expandPicture(std::span<const uint8_t> compact) {
    std::vector<uint8_t> file(compact.begin(), compact.end());
    if (file.size() >= gapStart) file.insert(file.begin() + gapStart, gapEnd - gapStart, 0);
    return file;
}

inline std::vector<uint8_t> compactPicture(std::span<const uint8_t> file) {
    std::vector<uint8_t> compact(file.begin(), file.end());
    if (compact.size() >= gapEnd) compact.erase(compact.begin() + gapStart, compact.begin() + gapEnd);
    return compact;
}

}  // namespace fuzzing
