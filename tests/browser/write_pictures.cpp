// The pictures that the browser tests show, written into a folder: every
// bit depth the viewer's modes take, coded and raw, wider, taller and
// narrower than the screens, behind the DOS viewer as DOS runs them; and one
// carried behind a Linux program as mkpicshow makes them (LINUXPIC).
//
//   write_pictures STUB FOLDER
#include "tests/dos/test_pictures.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Named {
    const char* file;
    testpictures::Sample sample;
};

const Named pictures[] = {
    {"CODED8.EXE", {"8 bits, coded, a super VGA screen's size", 8, 640, 480, true}},
    {"CODED8W.EXE", {"8 bits, coded, wider and taller than every screen", 8, 700, 520, true}},
    {"RAW8.EXE", {"8 bits, raw, narrower and shorter than the screen", 8, 200, 150, false}},
    {"CODED4.EXE", {"4 bits, coded, wider and taller than the screen", 4, 800, 600, true}},
    {"RAW4HALF.EXE", {"4 bits, raw, 320 pixels on a 640-pixel screen", 4, 320, 200, false}},
    {"CODED3.EXE", {"3 bits, coded", 3, 500, 400, true}},
    {"RAW2.EXE", {"2 bits, raw", 2, 300, 250, false}},
    {"CODED1.EXE", {"1 bit, coded, wider and taller than the screen", 1, 800, 500, true}},
};

bool write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (out) return true;
    std::fprintf(stderr, "write_pictures: cannot write %s\n", path.c_str());
    return false;
}

// A program's ELF head, the picture, its length and the mark, as mkpicshow
// puts a picture behind picshow.
std::vector<uint8_t> carried(const std::vector<uint8_t>& picture) {
    std::vector<uint8_t> bytes{0x7F, 'E', 'L', 'F'};
    bytes.resize(4096, 0);
    bytes.insert(bytes.end(), picture.begin(), picture.end());
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(picture.size() >> shift));
    for (char c : std::string("QIRAPICT")) bytes.push_back(uint8_t(c));
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: write_pictures STUB FOLDER\n", stderr);
        return 2;
    }
    const auto stub = testpictures::readFile(argv[1]);
    for (const Named& named : pictures)
        if (!write(std::string(argv[2]) + "/" + named.file, testpictures::file(named.sample, stub))) return 1;
    return write(std::string(argv[2]) + "/LINUXPIC", carried(testpictures::file(pictures[3].sample, stub))) ? 0 : 1;
}
