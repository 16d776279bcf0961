// The background: palette entry 0, around the picture on every adapter, in
// the nearest colour each shows; and the hobbyist's path, a photograph to a
// DOS program with no options, through the host picshow.
#include "picture/picture_file.h"
#include "support.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using mktest::Image;

// Smooth colours with noise, far from black.
Image photograph(unsigned w, unsigned h) {
    std::mt19937 random(5);
    return mktest::makeImage(w, h, [&](unsigned x, unsigned y) {
        const int n = int(random() % 21) - 10;
        auto c = [&](int v) { return uint32_t(std::clamp(v + n, 40, 255)); };
        return c(int(x * 200 / w) + 50) << 16 | c(int(y * 180 / h) + 60) << 8 | c(int((x + y) * 100 / (w + h)) + 90);
    });
}

struct BackgroundCase {
    const char* name;
    std::vector<std::string> options;
    const char* machine;
    uint32_t shown;  // the background's colour on that screen
};

void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }

class Background : public ::testing::TestWithParam<BackgroundCase> {};

// The screen outside the picture is the background; index 0 holds it.
TEST_P(Background, SurroundsThePicture) {
    const BackgroundCase& c = GetParam();
    mktest::TempDir dir;
    mktest::writePpm(dir / "in.ppm", photograph(200, 100));
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {(dir / "in.ppm").string(), (dir / "OUT.EXE").string()});
    const auto run = mktest::runMkpicshow(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto screen = mktest::screenAfterRun(c.machine, mktest::readBytes(dir / "OUT.EXE"));
    ASSERT_TRUE(screen);
    // The picture is centred: 200 columns in the middle, the rows around
    // the middle; the corners and the middle of each edge are background.
    const unsigned w = screen->width, h = screen->height;
    for (auto [x, y] : {std::pair{0u, 0u}, {w - 1, 0u}, {0u, h - 1}, {w - 1, h - 1}, {w / 2, 0u}, {w / 2, h - 1},
                        {0u, h / 2}, {w - 1, h / 2}})
        EXPECT_EQ(screen->at(x, y) & 0xFCFCFC, c.shown & 0xFCFCFC) << x << "," << y;
    std::size_t other = 0;
    for (unsigned y = h / 2 - 10; y < h / 2 + 10; ++y)
        for (unsigned x = w / 2 - 50; x < w / 2 + 50; ++x) other += (screen->at(x, y) & 0xFCFCFC) != (c.shown & 0xFCFCFC);
    EXPECT_GT(other, 200u) << "the picture is in the middle";
}

INSTANTIATE_TEST_SUITE_P(
    Mkpicshow, Background,
    ::testing::Values(
        BackgroundCase{"vgaBlackByDefault", {"--for=vga"}, "vga", 0x000000},
        BackgroundCase{"vgaChosen", {"--for=vga", "--background=#204080"}, "vga", 0x204080},
        BackgroundCase{"vgaNamed", {"--for=vga", "--background=navy"}, "vga", 0x000080},
        BackgroundCase{"vgaSixteen", {"--for=vga", "--bits=4", "--background=#204080"}, "vga", 0x204080},
        BackgroundCase{"svga", {"--for=svga", "--background=#C08040"}, "tseng", 0xC08040},
        // The EGA's nearest of its 64: each component to 00, 55, AA or FF.
        BackgroundCase{"egaNearest", {"--for=ega", "--background=#204080"}, "ega", 0x0055AA},
        BackgroundCase{"egaBlack", {"--for=ega"}, "ega", 0x000000},
        // One-bit screens: black or white, by brightness.
        BackgroundCase{"cgaWhite", {"--for=cga", "--background=#E0E0C0"}, "cga", 0xFFFFFF},
        BackgroundCase{"cgaDarkIsBlack", {"--for=cga", "--background=#303030"}, "cga", 0x000000},
        BackgroundCase{"herculesWhite", {"--for=hercules", "--background=yellow"}, "hercules", 0xFFFFFF},
        BackgroundCase{"herculesBlack", {"--for=hercules"}, "hercules", 0x000000}),
    [](const auto& info) { return std::string(info.param.name); });

// Without --for, a picture that fits a mode keeps its size; entry 0 is
// still the background, which the mode set leaves around it.
TEST(Mkpicshow, BackgroundIsEntryZeroWithoutAMode) {
    mktest::TempDir dir;
    mktest::writePpm(dir / "in.ppm", photograph(100, 60));
    const auto run = mktest::runMkpicshow({"--background=#FF8000", (dir / "in.ppm").string(), (dir / "O.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto file = mktest::readBytes(dir / "O.EXE");
    const std::size_t d = 64;
    EXPECT_EQ(file[d + 0x0B] | file[d + 0x0C] << 8, 100);  // width kept
    const std::size_t p = d + picture::paletteOffset;
    EXPECT_EQ(file[p] & 0xFC, 0xFC);
    EXPECT_EQ(file[p + 1] & 0xFC, 0x80);
    EXPECT_EQ(file[p + 2], 0);
    const auto screen = mktest::screenAfterRun("vga", file);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->at(319, 199) & 0xFCFCFC, 0xFC8000u);
}

// The hobbyist's path: a photograph straight from a camera's size to
// PHOTO.EXE with no options. The host picshow's screen shows it fitted to
// the VGA's 320x200, centred between black bands, in the preview's colours.
TEST(Mkpicshow, PhotographWithNoOptions) {
    mktest::TempDir dir;
    mktest::writePpm(dir / "photo.ppm", photograph(720, 477));
    const std::string jpeg = (dir / "photo.jpg").string();
    ASSERT_EQ(mktest::shell("convert " + (dir / "photo.ppm").string() + " -quality 90 " + jpeg), 0);
    // The viewer image is named only because the build tree does not yet
    // have the installed layout mkpicshow looks for it in.
    auto run = mktest::runMkpicshow({"--stub=" MKTEST_STUB, jpeg, (dir / "PHOTO.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The same with a preview at the mode's pixels, for its colours.
    run = mktest::runMkpicshow({"--stub=" MKTEST_STUB, "--preview-pixels", "--preview=vga:" + (dir / "p.png").string(),
                                jpeg, (dir / "PREVIEW.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(mktest::readBytes(dir / "PHOTO.EXE"), mktest::readBytes(dir / "PREVIEW.EXE"));

    const std::string shot = (dir / "shot.png").string();
    ASSERT_EQ(mktest::shell(std::string(MKTEST_PICSHOW) + " --picture=" + (dir / "PHOTO.EXE").string() +
                            " --display=png:" + shot + " /W00 >/dev/null 2>&1"),
              0);
    ASSERT_EQ(mktest::shell("pngtopnm " + shot + " >" + (dir / "shot.ppm").string()), 0);
    ASSERT_EQ(mktest::shell("pngtopnm " + (dir / "p.png").string() + " >" + (dir / "p.ppm").string()), 0);
    const Image screen = mktest::readPpm(dir / "shot.ppm");
    ASSERT_EQ(screen.width, 320u);
    ASSERT_EQ(screen.height, 200u);
    EXPECT_EQ(mktest::differingPixels(screen, mktest::readPpm(dir / "p.ppm"), 8), 0u);
    // 720x477 keeps its shape at 320x177 on the 4:3 screen: 11 black rows
    // above, 12 below, and no black row between.
    auto blackRow = [&](unsigned y) {
        for (unsigned x = 0; x < screen.width; ++x)
            if (screen.at(x, y) != 0) return false;
        return true;
    };
    for (unsigned y = 0; y < 200; ++y) EXPECT_EQ(blackRow(y), y < 11 || y >= 188) << "row " << y;
}

}  // namespace
