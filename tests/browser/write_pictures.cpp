// The pictures that the browser tests show, written into a folder: every
// bit depth the viewer's modes take, coded and raw, wider, taller and
// narrower than the screens, behind the DOS viewer as DOS runs them.
//
//   write_pictures STUB FOLDER
#include "tests/dos/test_pictures.h"

#include <cstdio>
#include <fstream>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: write_pictures STUB FOLDER\n", stderr);
        return 2;
    }
    const auto stub = testpictures::readFile(argv[1]);
    for (const Named& named : pictures) {
        const auto bytes = testpictures::file(named.sample, stub);
        std::ofstream out(std::string(argv[2]) + "/" + named.file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "write_pictures: cannot write %s/%s\n", argv[2], named.file);
            return 1;
        }
    }
    return 0;
}
