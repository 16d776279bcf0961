// makedelivered: draws the picture that the delivered picshow carries and
// writes it as a complete self-displaying picture file.
//
//   makedelivered [--stub=FILE] [--ppm=FILE] OUTPUT
//
// --stub names the viewer's own image (offset 0 up to the stack area) to put
// in front of the picture; without it the file has the empty stub. --ppm also
// writes the picture as a VGA shows it (6-bit colour components), for review.
#include "tools/picture/picture_file.h"
#include "tools/delivered/scene.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

int luminance(const mkpicshow::Rgb& c) { return 299 * c.r + 587 * c.g + 114 * c.b; }

// 256 colours with a dither that keeps the sky smooth; black is held in the
// palette so that the top row can take it. The palette is then ordered from
// dark to light, which puts black at index 0.
picture::Picture quantiseScene(const mkpicshow::RgbImage& scene) {
    mkpicshow::QuantiseOptions options;
    options.maxColours = 256;
    options.dither = 0.6f;
    options.droppedBits = 2;  // the VGA DAC keeps 6 bits per component
    options.fixed = {{0, 0, 0}};
    const mkpicshow::IndexedImage indexed = mkpicshow::quantise(scene, options);

    std::vector<int> order(indexed.palette.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return luminance(indexed.palette[std::size_t(a)]) < luminance(indexed.palette[std::size_t(b)]);
    });
    std::vector<uint8_t> newIndex(indexed.palette.size());
    picture::Picture pic;
    pic.width = uint16_t(scene.width);
    pic.height = uint16_t(scene.height);
    pic.bitsPerPixel = 8;
    pic.compression = 2;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const mkpicshow::Rgb& c = indexed.palette[std::size_t(order[i])];
        newIndex[std::size_t(order[i])] = uint8_t(i);
        pic.palette[3 * i] = c.r;
        pic.palette[3 * i + 1] = c.g;
        pic.palette[3 * i + 2] = c.b;
    }
    if (pic.palette[0] || pic.palette[1] || pic.palette[2]) throw std::runtime_error("palette lacks black");
    pic.pixels.reserve(indexed.pixels.size());
    for (uint8_t p : indexed.pixels) pic.pixels.push_back(newIndex[p]);
    if (!std::all_of(pic.pixels.begin(), pic.pixels.begin() + pic.width, [](uint8_t p) { return p == 0; }))
        throw std::runtime_error("top row is not all black");
    return pic;
}

std::vector<uint8_t> shownAsPpm(const picture::Picture& pic) {
    const std::string head = "P6\n" + std::to_string(pic.width) + " " + std::to_string(pic.height) + "\n63\n";
    std::vector<uint8_t> out(head.begin(), head.end());
    for (uint8_t p : pic.pixels)
        for (int k = 0; k < 3; ++k) out.push_back(uint8_t(pic.palette[3 * std::size_t(p) + std::size_t(k)] >> 2));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string stubPath, ppmPath, outputPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--stub=", 0) == 0)
            stubPath = arg.substr(7);
        else if (arg.rfind("--ppm=", 0) == 0)
            ppmPath = arg.substr(6);
        else if (!arg.empty() && arg[0] != '-' && outputPath.empty())
            outputPath = arg;
        else {
            std::cerr << "usage: makedelivered [--stub=FILE] [--ppm=FILE] OUTPUT\n";
            return 2;
        }
    }
    if (outputPath.empty()) {
        std::cerr << "usage: makedelivered [--stub=FILE] [--ppm=FILE] OUTPUT\n";
        return 2;
    }
    try {
        const picture::Picture pic = quantiseScene(delivered::renderScene());
        const std::vector<uint8_t> stub = stubPath.empty() ? std::vector<uint8_t>{} : readFile(stubPath);
        writeFileAtomically(outputPath, picture::buildFile(pic, stub));
        if (!ppmPath.empty()) writeFileAtomically(ppmPath, shownAsPpm(pic));
    } catch (const std::exception& e) {
        std::cerr << "makedelivered: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
