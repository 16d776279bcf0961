// Writes the fuzzers' seed inputs with the project's own writers: picture
// files from the picture writer, PCX files coded with its row coder, PPM
// files, installer sessions and ZIP modules (bare, and behind the DOS
// self-extractor when its file is given).
//
//   fuzz_seeds FOLDER [MODULE.STB]   (FOLDER/<target>/ for each target)
#include "tools/picture/picture_file.h"
#include "fuzz/picture_input.h"
#include "tests/common/zip_builder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

fs::path root;

void put(const std::string& target, const std::string& name, const Bytes& bytes) {
    fs::create_directories(root / target);
    std::ofstream out(root / target / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Geometry {
    uint16_t width, height;
    int16_t bits;
    uint16_t compression;
};

// Small pictures of every depth, coded and raw, up to the widths of the
// 640-pixel modes.
const Geometry pictures[] = {
    {40, 12, 8, 2}, {40, 12, 8, 0}, {640, 3, 8, 2}, {8, 200, 8, 2}, {64, 8, 4, 2},
    {64, 8, 4, 0},  {64, 8, 1, 2},  {720, 2, 1, 2}, {48, 6, 2, 2},  {48, 6, 3, 2},
};

picture::Picture makePicture(const Geometry& g, uint32_t seed) {
    picture::Picture p;
    p.width = g.width;
    p.height = g.height;
    p.bitsPerPixel = g.bits;
    p.compression = g.compression;
    std::mt19937 random(seed);
    for (auto& byte : p.palette) byte = uint8_t(random());
    const uint32_t mask = (1u << (g.bits > 4 ? 8 : g.bits)) - 1;
    p.pixels.resize(std::size_t(g.width) * g.height);
    for (std::size_t i = 0; i < p.pixels.size(); ++i)
        p.pixels[i] = uint8_t(((i / 7) * 37 + (random() % 4 == 0 ? random() : 0)) & mask);
    return p;
}

// A ZSoft PCX of version 5: header, scan lines coded plane by plane, and
// the 256-colour palette behind them for 8-bit pictures.
Bytes pcxFile(uint16_t width, uint16_t height, uint8_t bits, uint8_t planes, bool coded, uint32_t seed) {
    const uint16_t bytesPerLine = uint16_t(((width * bits + 15) / 16) * 2);
    Bytes header(128, 0);
    header[0] = 10;  // ZSoft
    header[1] = 5;
    header[2] = coded;
    header[3] = bits;
    header[8] = uint8_t(width - 1);
    header[9] = uint8_t((width - 1) >> 8);
    header[10] = uint8_t(height - 1);
    header[11] = uint8_t((height - 1) >> 8);
    header[12] = header[14] = 72;
    std::mt19937 random(seed);
    for (int i = 16; i < 64; ++i) header[i] = uint8_t(random());
    header[65] = planes;
    header[66] = uint8_t(bytesPerLine);
    header[67] = uint8_t(bytesPerLine >> 8);
    header[68] = 1;
    Bytes file = header;
    for (uint16_t y = 0; y < height; ++y)
        for (uint8_t plane = 0; plane < planes; ++plane) {
            Bytes line(bytesPerLine);
            for (uint16_t x = 0; x < bytesPerLine; ++x)
                line[x] = uint8_t((x / 5 + y + plane * 3) * 29 + (random() % 5 == 0 ? random() : 0));
            file = cat(file, coded ? picture::encodeRuns(line) : line);
        }
    if (bits == 8 && planes == 1) {
        file.push_back(0x0C);
        for (int i = 0; i < 768; ++i) file.push_back(uint8_t(random()));
    }
    return file;
}

Bytes ppmFile(unsigned width, unsigned height, unsigned colours) {
    const std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    Bytes file(head.begin(), head.end());
    for (unsigned i = 0; i < width * height; ++i) {
        const unsigned c = (i / 3) % colours;
        file.insert(file.end(), {uint8_t(c * 70), uint8_t(255 - c * 40), uint8_t(c * 13)});
    }
    return file;
}

// A stored ZIP of the named files (a name ending in "/" is a folder).
Bytes zipFile(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<zipbuilder::Entry> stored;
    for (const auto& [name, data] : entries) stored.push_back({name, data});
    const std::string zip = zipbuilder::build(stored);
    return Bytes(zip.begin(), zip.end());
}

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void pictureSeeds() {
    int n = 0;
    for (const Geometry& g : pictures) {
        const Bytes compact = fuzzing::compactPicture(picture::buildFile(makePicture(g, uint32_t(n + 1))));
        put("picture_reader", "picture-" + std::to_string(n), compact);
        // Each picture on a few machines: the machine byte, a switch mask
        // (none, /FAD /W01, /DIS /W00, or an adapter's switch), the wait.
        const uint8_t machine = uint8_t(n);
        const uint16_t masks[] = {0, 0x4800, 0x4200, uint16_t((1u << (n % 9)) | 0x4000)};
        for (int m = 0; m < 4; ++m) {
            const Bytes control{uint8_t(machine + m), uint8_t(masks[m]), uint8_t(masks[m] >> 8),
                                uint8_t(m == 0 ? 0x80 : 1)};
            put("viewer", "picture-" + std::to_string(n) + "-" + std::to_string(m), cat(control, compact));
        }
        ++n;
    }
    // The delivered picture's width on every machine.
    const Bytes compact = fuzzing::compactPicture(picture::buildFile(makePicture({289, 4, 8, 2}, 7)));
    for (uint8_t machine = 0; machine < 10; ++machine)
        put("viewer", "machine-" + std::to_string(machine), cat({machine, 0x00, 0x40, 0x00}, compact));
}

void pcxSeeds() {
    struct Kind {
        const char* name;
        uint8_t bits, planes;
        bool coded;
    };
    const Kind kinds[] = {{"8bit", 8, 1, true},    {"8bit-raw", 8, 1, false}, {"1bit", 1, 1, true},
                          {"4planes", 1, 4, true}, {"3planes", 1, 3, true},   {"2bit", 2, 1, true},
                          {"4bit", 4, 1, true},    {"24bit", 8, 3, true}};
    int n = 0;
    for (const Kind& k : kinds) {
        const Bytes pcx = pcxFile(uint16_t(21 + n), uint16_t(5 + n), k.bits, k.planes, k.coded, uint32_t(n));
        put("pcx", k.name, pcx);
        put("mkpicshow", std::string("pcx-") + k.name, cat({uint8_t(n * 9), uint8_t(n % 3), 3}, pcx));
        ++n;
    }
    put("mkpicshow", "ppm-2", cat({0x00, 0x00, 6}, ppmFile(16, 8, 2)));
    put("mkpicshow", "ppm-16-ega", cat({0x18, 0x00, 6}, ppmFile(24, 9, 16)));
    put("mkpicshow", "ppm-200-vga", cat({0x08, 0x01, 6}, ppmFile(30, 20, 200)));
    put("mkpicshow", "ppm-fit-cga", cat({0x60, 0x00, 6}, ppmFile(12, 12, 5)));
    put("mkpicshow", "picture", cat({0x00, 0x00, 7}, picture::buildFile(makePicture({40, 12, 8, 2}, 3))));
}

void installerSeeds() {
    // Drives A and C, room on C, a README of a few pages; the sessions of
    // the dialogue's tests.
    std::string readme;
    for (int line = 0; line < 60; ++line) readme += "Line " + std::to_string(line) + " of the README\twith a tab\r\n";
    readme += std::string(100, 'x') + "\x1A" + "after the end";
    const std::string sessions[] = {
        "nnnynnc\ry",  "nynynyc\ry",   "y x nnynn\x1b",
        "nyyyyy\x1b",  "nnnynnc\\\ry", "nyynnnc\b\b\b\b\b\b\b\b\bgames\\\ry",
        "nnnynnc\rny", "ynnnnc\ry",    "n\0\x48y\0\x50nnnnc\ry",
    };
    int n = 0;
    for (const std::string& keys : sessions) {
        Bytes input(keys.begin(), keys.end());
        input.insert(input.begin(), {0x05, uint8_t(n), uint8_t(n << 4 & 0x30), uint8_t(keys.size())});
        input.insert(input.end(), readme.begin(), readme.end());
        put("installer", "session-" + std::to_string(n++), input);
    }
}

void moduleSeeds(const fs::path& stubPath) {
    const Bytes stub = stubPath.empty() ? Bytes{} : readFile(stubPath);
    const std::vector<std::vector<std::pair<std::string, std::string>>> archives = {
        {{"QIRAPLAY.EXE", "MZ player"}, {"QIRAPLAY.CFG", "[sound]\r\ncard=adlib\r\n"}},
        {{"SAMPLES/", ""}, {"SAMPLES/BLUES.SNG", std::string(300, 'b')}, {"SAMPLES/MARCH.SNG", "march"}},
        {{"ONE.TXT", ""}},
    };
    int n = 0;
    for (const auto& entries : archives) {
        const Bytes zip = zipFile(entries);
        for (const char* target : {"qiracmd_module", "module_stub"}) {
            put(target, "zip-" + std::to_string(n), zip);
            if (!stub.empty()) put(target, "module-" + std::to_string(n), cat(stub, zip));
        }
        ++n;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: fuzz_seeds FOLDER [MODULE.STB]\n");
        return 2;
    }
    root = argv[1];
    pictureSeeds();
    pcxSeeds();
    installerSeeds();
    moduleSeeds(argc == 3 ? fs::path(argv[2]) : fs::path());
    return 0;
}
