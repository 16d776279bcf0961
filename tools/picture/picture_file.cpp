#include "tools/picture/picture_file.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace picture {
namespace {

void putWord(std::vector<uint8_t>& file, std::size_t at, uint16_t value) {
    file[at] = uint8_t(value);
    file[at + 1] = uint8_t(value >> 8);
}

// The "MZ" header: no relocations, all memory asked for, the stack's top at
// the raster's start (the stack area's paragraph, then its size), execution
// from image offset 0.
void writeExecutableHeader(std::vector<uint8_t>& file) {
    const std::size_t size = file.size();
    file[0] = 'M';
    file[1] = 'Z';
    putWord(file, 0x02, uint16_t(size % 512));
    putWord(file, 0x04, uint16_t(size / 512 + (size % 512 ? 1 : 0)));
    putWord(file, 0x06, 0);
    putWord(file, 0x08, headerBytes / 16);
    putWord(file, 0x0A, 0);
    putWord(file, 0x0C, 0xFFFF);
    putWord(file, 0x0E, stackArea / 16);
    putWord(file, 0x10, stackSize);
    putWord(file, 0x12, 0);
    putWord(file, 0x14, 0);
    putWord(file, 0x16, 0);
    putWord(file, 0x18, 0x0040);
    putWord(file, 0x1A, 0);
}

void writeDescriptor(std::vector<uint8_t>& file, const Picture& picture) {
    using H = PictureHeader;
    const std::size_t at = headerBytes;
    putWord(file, at + H::tagWord, 0xA7CE);
    putWord(file, at + H::versionMajor, 1);
    putWord(file, at + H::versionMinor, 3);
    putWord(file, at + H::rasterOffset, stubEnd + stackSize);  // unrounded; the viewer writes rasterStart over it
    putWord(file, at + H::width, picture.width);
    putWord(file, at + H::height, picture.height);
    putWord(file, at + H::bytesPerLine, uint16_t(picture.lineBytes()));
    putWord(file, at + H::bitsPerPixel, uint16_t(picture.bitsPerPixel));
    putWord(file, at + H::compression, picture.compression);
    for (int i = 0; i < 4; ++i) putWord(file, at + H::reservedWords + 2 * i, 0);
    static constexpr char signature[] = "Imagiforge 6.1";
    std::fill_n(file.begin() + long(at + H::signatureText), H::signatureLength, 0);
    std::memcpy(file.data() + at + H::signatureText, signature, sizeof signature - 1);
    std::copy(picture.palette.begin(), picture.palette.end(), file.begin() + long(at + H::palette));
}

}  // namespace

int16_t Picture::lineBytes() const {
    if (bytesPerLine > 0) return bytesPerLine;
    if (bitsPerPixel == 1) return int16_t((width + 7) / 8);
    if (bitsPerPixel > 4) return int16_t(width);
    return int16_t((width + 7) / 8);
}

std::size_t Picture::planeBytes() const {
    if (bitsPerPixel >= 2 && bitsPerPixel <= 4) return (std::size_t(width) + 7) / 8;
    return std::size_t(lineBytes());
}

int Picture::planes() const { return bitsPerPixel >= 2 && bitsPerPixel <= 4 ? bitsPerPixel : 1; }

std::vector<std::vector<uint8_t>> decodedPlanes(const Picture& picture, unsigned row) {
    std::vector<std::vector<uint8_t>> planes;
    const std::size_t length = picture.planeBytes();
    if (std::size_t(row + 1) * picture.width > picture.pixels.size())
        throw std::invalid_argument("picture pixels do not match its size");
    // Row and plane through plain pointers: this runs per pixel, and the
    // loops keep every index inside the row and the plane.
    const uint8_t* const pixels = picture.pixels.data() + std::size_t(row) * picture.width;
    if (picture.bitsPerPixel > 4) {
        std::vector<uint8_t> bytes(length, 0);
        for (unsigned x = 0; x < picture.width && x < length; ++x) bytes.data()[x] = pixels[x];
        planes.push_back(std::move(bytes));
        return planes;
    }
    for (int plane = 0; plane < picture.planes(); ++plane) {
        std::vector<uint8_t> bytes(length, 0);
        uint8_t* const out = bytes.data();
        for (unsigned x = 0; x < picture.width && x / 8 < length; ++x)
            if (pixels[x] >> plane & 1) out[x / 8] |= uint8_t(0x80 >> (x % 8));
        planes.push_back(std::move(bytes));
    }
    return planes;
}

std::vector<uint8_t> encodeRuns(std::span<const uint8_t> plane) {
    std::vector<uint8_t> coded;
    const uint8_t* const bytes = plane.data();
    const std::size_t size = plane.size();
    for (std::size_t i = 0; i < size;) {
        std::size_t run = 1;
        while (i + run < size && run < 63 && bytes[i + run] == bytes[i]) ++run;
        if (run > 1 || bytes[i] >= 0xC0) coded.push_back(uint8_t(0xC0 | run));
        coded.push_back(bytes[i]);
        i += run;
    }
    return coded;
}

std::vector<uint8_t> raster(const Picture& picture) {
    if (picture.pixels.size() != std::size_t(picture.width) * picture.height)
        throw std::invalid_argument("picture pixels do not match its size");
    std::vector<uint8_t> bytes;
    for (unsigned row = 0; row < picture.height; ++row)
        for (const auto& plane : decodedPlanes(picture, row)) {
            if (picture.compression == 2) {
                const auto coded = encodeRuns(plane);
                bytes.insert(bytes.end(), coded.begin(), coded.end());
            } else {
                bytes.insert(bytes.end(), plane.begin(), plane.end());
            }
        }
    return bytes;
}

std::vector<uint8_t> buildFileWithRaster(const Picture& picture, std::span<const uint8_t> rasterBytes,
                                         std::span<const uint8_t> viewerImage) {
    if (viewerImage.size() > viewerPartEnd) throw std::invalid_argument("viewer image reaches the stack area");
    std::vector<uint8_t> file(headerBytes + rasterStart + rasterBytes.size(), 0);
    if (viewerImage.empty()) {
        file[headerBytes + 0] = 0xE9;  // JMP near 125Fh
        file[headerBytes + 1] = 0x5C;
        file[headerBytes + 2] = 0x12;
    } else {
        std::copy(viewerImage.begin(), viewerImage.end(), file.begin() + headerBytes);
    }
    writeDescriptor(file, picture);
    std::copy(rasterBytes.begin(), rasterBytes.end(), file.begin() + long(headerBytes + rasterStart));
    writeExecutableHeader(file);
    return file;
}

std::vector<uint8_t> buildFile(const Picture& picture, std::span<const uint8_t> viewerImage) {
    return buildFileWithRaster(picture, raster(picture), viewerImage);
}

}  // namespace picture
