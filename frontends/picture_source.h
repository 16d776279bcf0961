// Where the picture comes from: a file named on the command line, a picture
// carried behind this program's own executable, or the delivered picture
// built into it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/image_layout.h"

namespace picshow {

// The smallest file that holds the layout up to the raster's start: the
// executable header and the image up to the raster.
constexpr std::size_t minimumPictureFile = executableHeaderBytes + rasterStart;
// The most that is read of a picture file: a PC's 640 KB of memory. DOS
// loads less than that (the room above its own data), which the file's
// header then tells; a longer file, or one without end such as a device,
// cannot be a picture it shows.
constexpr std::size_t largestPictureFile = 640 * 1024;

// Checks that `bytes` can be a self-displaying picture that DOS loads into a
// PC's memory; the reason when not.
std::optional<std::string> pictureProblem(std::span<const uint8_t> bytes);

// What keeps the whole file `bytes`, named `name`, from being shown, in one
// line that begins with the name: what it is when it is another kind of file
// ("NAME is a PNG image: make a self-displaying picture of it with
// mkpicshow"), else why DOS could not load it ("NAME: too short ...",
// larger than any picture included).
std::optional<std::string> pictureFileProblem(std::string_view name, std::span<const uint8_t> bytes);

// Reads a picture file: a self-displaying picture, or the one a Linux
// program made by mkpicshow carries. On failure a one-line reason naming the
// file and, for another kind of file, what it is.
std::optional<std::vector<uint8_t>> readPictureFile(const std::string& path, std::string& error);

// The picture behind the executable at `path`, if it carries one.
std::optional<std::vector<uint8_t>> carriedPicture(const std::string& path, std::string& error);

// The picture built into the program.
std::span<const uint8_t> deliveredPicture();

}  // namespace picshow
