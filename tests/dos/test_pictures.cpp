#include "test_pictures.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testpictures {
namespace {

uint8_t pixelValue(unsigned x, unsigned y) {
    switch (y % 5) {
        case 0: {  // no two neighbours alike, many bytes of C0h and above
            uint32_t h = x * 2654435761u ^ y * 40503u;
            return uint8_t(h >> 13);
        }
        case 1:  // runs of 90, longer than one code's 63
            return uint8_t(x / 90 * 41 + y);
        case 2:  // a gradient
            return uint8_t(x + y / 5);
        case 3: {  // runs of every length from 1 up: run k is k + 1 pixels long
            unsigned k = 0;
            while ((k + 1) * (k + 2) / 2 <= x) ++k;
            return uint8_t((k * 29 + y) ^ 0xC5);
        }
        default:  // stripes that move with the row
            return uint8_t(((x + y) / 3) & 1 ? 0xFF : y / 5);
    }
}

}  // namespace

picture::Picture make(const Sample& sample) {
    picture::Picture p;
    p.width = sample.width;
    p.height = sample.height;
    p.bitsPerPixel = int16_t(sample.bitsPerPixel);
    p.compression = sample.coded ? 2 : 0;
    const unsigned colours = sample.bitsPerPixel == 8 ? 256u : 1u << sample.bitsPerPixel;
    if (sample.bitsPerPixel <= 4) {
        // Components in the four EGA bands, so that 16 entries stay 16 colours.
        constexpr uint8_t level[4] = {0, 80, 150, 220};
        for (unsigned i = 0; i < 256; ++i) {
            p.palette[i * 3] = level[i & 3];
            p.palette[i * 3 + 1] = level[(i >> 2) & 3];
            p.palette[i * 3 + 2] = level[((i >> 1) ^ i) & 3];
        }
    } else {
        for (unsigned i = 0; i < 256; ++i) {
            p.palette[i * 3] = uint8_t((i & 7) * 9 * 4);
            p.palette[i * 3 + 1] = uint8_t(((i >> 3) & 7) * 9 * 4);
            p.palette[i * 3 + 2] = uint8_t((i >> 6) * 21 * 4 + 3);
        }
    }
    p.pixels.resize(std::size_t(p.width) * p.height);
    for (unsigned y = 0; y < p.height; ++y)
        for (unsigned x = 0; x < p.width; ++x)
            p.pixels[std::size_t(y) * p.width + x] = uint8_t(pixelValue(x, y) % colours);
    return p;
}

std::vector<uint8_t> file(const Sample& sample, const std::vector<uint8_t>& stub) {
    auto bytes = picture::buildFile(make(sample), stub);
    const std::size_t cut = picture::headerBytes + picture::rasterStart + sample.keptRasterBytes;
    if (sample.keptRasterBytes && cut < bytes.size()) {
        bytes.resize(cut);
        const std::size_t lastPage = cut % 512, pages = cut / 512 + (lastPage ? 1 : 0);
        bytes[2] = uint8_t(lastPage);
        bytes[3] = uint8_t(lastPage >> 8);
        bytes[4] = uint8_t(pages);
        bytes[5] = uint8_t(pages >> 8);
    }
    return bytes;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testpictures
