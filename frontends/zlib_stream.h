// Bytes compressed as one zlib stream (RFC 1950), as PNG's image data and
// kitty's compressed images take them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace picshow {

// Nothing when memory runs out.
std::optional<std::vector<uint8_t>> zlibStream(std::span<const uint8_t> bytes);

}  // namespace picshow
