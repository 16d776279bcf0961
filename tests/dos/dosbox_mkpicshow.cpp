// Pictures made by mkpicshow for DOS run in DOSBox with the real viewer and
// show what the emulated PC shows for the same file.
#include "tests/dos/dosbox.h"
#include "tests/dos/host_run.h"
#include "tests/dos/shown_screen.h"
#include "tests/dos/test_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A 200 by 120 test card: colour bars, a gradient band and a diagonal, as a
// binary PPM that mkpicshow reads like any other image.
void writeTestCard(const fs::path& path) {
    constexpr int width = 200, height = 120;
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    static const uint8_t bars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                       {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t rgb[3];
            if (y < 60) {
                for (int c = 0; c < 3; ++c) rgb[c] = bars[x * 8 / width][c];
            } else {
                rgb[0] = uint8_t(x * 255 / (width - 1));
                rgb[1] = uint8_t((y - 60) * 255 / 59);
                rgb[2] = uint8_t(abs(x - 2 * (y - 60)) < 3 ? 255 : 64);
            }
            out.write(reinterpret_cast<const char*>(rgb), 3);
        }
}

struct Case {
    const char* options;  // for mkpicshow
    ScreenCase screen;
};

TEST(DosboxMkpicshow, PicturesForEachAdapterShowTheHostScreens) {
    if (!dosbox::program()) GTEST_SKIP() << "DOSBox is not installed";
    const fs::path dir = fs::temp_directory_path() / ("mkpicshow-dosbox-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path card = dir / "card.ppm";
    writeTestCard(card);
    // Where only colour numbers can be read back (EGA, CGA), they must map
    // one to one onto the host's colours, and number 0, the background, is
    // black.
    const Case cases[] = {
        {"--for=vga --bits=8", {"vgaonly", "vga", dump::Family::vga, " /W00 /DIS"}},
        {"--for=vga --bits=4", {"vgaonly", "vga", dump::Family::vga, " /W00 /DIS"}},
        {"--for=ega", {"ega", "ega", dump::Family::ega, " /W00 /DIS"}},
        {"--for=cga", {"cga", "cga", dump::Family::cga, " /W00 /DIS"}},
        {"--for=svga", {"svga_et4000", "tseng", dump::Family::tseng, " /TNG /W00 /DIS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mkpicshow ") + c.options + " on " + c.screen.dosboxMachine);
        const fs::path exe = dir / "CARD.EXE";
        fs::remove(exe);
        const std::string command = std::string(QIRA_MKPICSHOW) + " " + c.options + " --stub=" + QIRA_PICSHOW_STUB +
                                    " " + card.string() + " " + exe.string() + " >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(dosboxShowsHostScreen(c.screen, "CARD.EXE", testpictures::readFile(exe.string())), "");
    }
    fs::remove_all(dir);
}

// The hobbyist's path: a photograph of a camera's shape (720x477, JPEG) made
// with no options at all; DOSBox shows what the host shows,
// and that is the picture fitted to 320x200, between black bands.
TEST(DosboxMkpicshow, PhotographWithNoOptions) {
    if (!dosbox::program()) GTEST_SKIP() << "DOSBox is not installed";
    const fs::path dir = fs::temp_directory_path() / ("mkpicshow-photo-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        constexpr int width = 720, height = 477;
        std::ofstream out(dir / "photo.ppm", std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        unsigned noise = 1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                noise = noise * 1103515245u + 12345u;
                const int n = int(noise >> 27) - 16;
                const uint8_t rgb[3] = {uint8_t(std::clamp(60 + x * 180 / width + n, 20, 255)),
                                        uint8_t(std::clamp(200 - y * 120 / height + n, 20, 255)),
                                        uint8_t(std::clamp(90 + (x + y) * 80 / (width + height) + n, 20, 255))};
                out.write(reinterpret_cast<const char*>(rgb), 3);
            }
    }
    const fs::path jpeg = dir / "photo.jpg", exe = dir / "PHOTO.EXE";
    ASSERT_EQ(std::system(("convert " + (dir / "photo.ppm").string() + " -quality 90 " + jpeg.string()).c_str()), 0);
    const std::string command = std::string(QIRA_MKPICSHOW) + " " + jpeg.string() + " " + exe.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto program = testpictures::readFile(exe.string());
    const ScreenCase screen{"vgaonly", "vga", dump::Family::vga, " /W00 /DIS"};
    EXPECT_EQ(dosboxShowsHostScreen(screen, "PHOTO.EXE", program), "");
    const emu::Frame frame = hostrun::run("vga", program, screen.tail).screen;
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 200);
    for (int y = 0; y < 200; ++y) {
        int black = 0;
        for (int x = 0; x < 320; ++x) black += (frame.pixels[std::size_t(y) * 320 + std::size_t(x)] & 0xFFFFFF) == 0;
        EXPECT_EQ(black, y < 11 || y >= 188 ? 320 : 0) << "row " << y;
    }
    fs::remove_all(dir);
}

}  // namespace
