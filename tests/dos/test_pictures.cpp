#include "tests/dos/test_pictures.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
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

// A file cut short after `kept` raster bytes keeps an executable header that
// tells its true size.
std::vector<uint8_t> cutAfter(std::vector<uint8_t> bytes, std::size_t kept) {
    const std::size_t cut = picture::headerBytes + picture::rasterStart + kept;
    if (kept && cut < bytes.size()) {
        bytes.resize(cut);
        const std::size_t lastPage = cut % 512, pages = cut / 512 + (lastPage ? 1 : 0);
        bytes[2] = uint8_t(lastPage);
        bytes[3] = uint8_t(lastPage >> 8);
        bytes[4] = uint8_t(pages);
        bytes[5] = uint8_t(pages >> 8);
    }
    return bytes;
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
    return cutAfter(picture::buildFile(make(sample), stub), sample.keptRasterBytes);
}

CodedRaster oddCodings() {
    CodedRaster coded;
    picture::Picture& p = coded.picture;
    p.width = 640;
    p.height = 480;
    p.bitsPerPixel = 8;
    for (unsigned i = 0; i < 768; ++i) p.palette[i] = uint8_t(i * 7 + i / 3);
    std::mt19937 random(1989);
    std::vector<uint8_t>& out = coded.raster;
    const auto literals = [&](unsigned count) {
        for (unsigned i = 0; i < count; ++i) out.push_back(uint8_t(random() % 0xC0));
    };
    const auto run = [&](unsigned count) {
        out.push_back(uint8_t(0xC0 | count));
        out.push_back(uint8_t(random()));
    };
    // Codes for `count` decoded bytes, a few of C0h among them.
    const auto fill = [&](unsigned count) {
        while (count != 0) {
            const unsigned kind = random() % 8;
            if (kind == 0) {
                run(0);
                continue;
            }
            const unsigned part = std::min(count, unsigned(kind < 4 ? random() % 12 + 1 : random() % 63 + 1));
            if (kind < 4)
                literals(part);
            else
                run(part);
            count -= part;
        }
    };
    for (unsigned row = 0; row < p.height; ++row) {
        switch (row) {
            case 102:  // 256 bytes to the bank's end
                fill(250), run(20), fill(370 - 1), literals(1);
                break;
            case 204:  // 512 bytes to it
                fill(500), run(12), run(0), fill(100), literals(20), fill(8);
                break;
            case 307:  // 128 bytes to it
                fill(120), literals(20), fill(500);
                break;
            case 409:  // 384 bytes to it
                fill(380), literals(4), run(0), literals(3), fill(253);
                break;
            default: {
                // The row's last code: a run past its end, or a literal byte.
                const unsigned last = row % 3 == 0 ? 1 : unsigned(random() % 63 + 1);
                fill(640 - std::min(last, 40u));
                if (row % 3 == 0)
                    literals(1);
                else
                    run(last);
            }
        }
    }
    return coded;
}

std::vector<uint8_t> file(const CodedRaster& coded, const std::vector<uint8_t>& stub, std::size_t keptRasterBytes) {
    return cutAfter(picture::buildFileWithRaster(coded.picture, coded.raster, stub), keptRasterBytes);
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testpictures
