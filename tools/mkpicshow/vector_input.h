// Pictures that would have the image library read more than their own
// bytes: vector drawings (SVG, ImageMagick's MVG) that name other files or
// entities, compressed drawings whose contents cannot be checked, and
// PostScript and PDF, which are programs. mkpicshow refuses them before the
// library sees them, so that a picture made from a file holds nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace mkpicshow {

// Why the bytes are refused, or std::nullopt.
std::optional<std::string> readsOtherFiles(std::span<const uint8_t> bytes);

}  // namespace mkpicshow
