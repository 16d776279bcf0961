// Reading the source picture: PCX files by our own reader (an 8-bit PCX may
// be carried over with its coded rows as they stand), every other format
// through ImageMagick's Magick++; and resampling to a mode's size.
#pragma once

#include "tools/mkpicshow/pcx.h"
#include "tools/picture/picture_reader.h"
#include "tools/mkpicshow/quantise.h"

#include <optional>
#include <span>
#include <string>

namespace mkpicshow {

struct Source {
    RgbImage image;
    std::optional<PcxFile> pcx;  // set when the file is a PCX
    // Set when the file is a self-displaying picture itself: its descriptor,
    // palette and raster rows.
    std::optional<picture::ParsedFile> pictureFile;
    std::vector<uint8_t> pictureRaster;
};

void initialiseImageLibrary(const char* argv0);

// std::nullopt and a one-line reason when the file cannot be read; "-" is
// the standard input. Transparent parts are laid on `background`.
std::optional<Source> readSource(const std::string& path, Rgb background, std::string& error);

// The same for a file's bytes; `name` is for messages and, where the bytes
// carry no signature (TGA), names the format by its extension.
std::optional<Source> readSourceBytes(std::span<const uint8_t> bytes, const std::string& name, Rgb background,
                                      std::string& error);

// Whether the image library's resource limits (ImageMagick's policy) let it
// hold a picture of this size; std::nullopt, or the reason it would not.
std::optional<std::string> beyondImageLimits(uint64_t width, uint64_t height);

// Resampling (Mitchell's filter) to exactly `width` by `height`.
RgbImage resample(const RgbImage& image, unsigned width, unsigned height);

}  // namespace mkpicshow
