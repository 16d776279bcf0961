// The background: palette entry 0, around the picture on every adapter, in
// the nearest colour each shows; and the hobbyist's path, a photograph to a
// DOS program with no options, through the host picshow.
#include "tools/picture/picture_file.h"
#include "tests/mkpicshow/mkpicshow_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>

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
    for (auto [x, y] : {std::pair{0u, 0u},
                        {w - 1, 0u},
                        {0u, h - 1},
                        {w - 1, h - 1},
                        {w / 2, 0u},
                        {w / 2, h - 1},
                        {0u, h / 2},
                        {w - 1, h / 2}})
        EXPECT_EQ(screen->at(x, y) & 0xFCFCFC, c.shown & 0xFCFCFC) << x << "," << y;
    std::size_t other = 0;
    for (unsigned y = h / 2 - 10; y < h / 2 + 10; ++y)
        for (unsigned x = w / 2 - 50; x < w / 2 + 50; ++x)
            other += (screen->at(x, y) & 0xFCFCFC) != (c.shown & 0xFCFCFC);
    EXPECT_GT(other, 200u) << "the picture is in the middle";
}

INSTANTIATE_TEST_SUITE_P(
    Mkpicshow, Background,
    ::testing::Values(BackgroundCase{"vgaBlackByDefault", {"--for=vga"}, "vga", 0x000000},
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
    const auto run =
        mktest::runMkpicshow({"--background=#FF8000", (dir / "in.ppm").string(), (dir / "O.EXE").string()});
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
    // No options at all: the viewer image is the one beside mkpicshow.
    auto run = mktest::runMkpicshow({jpeg, (dir / "PHOTO.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The same with a preview at the mode's pixels, for its colours.
    run = mktest::runMkpicshow(
        {"--preview-pixels", "--preview=vga:" + (dir / "p.png").string(), jpeg, (dir / "PREVIEW.EXE").string()});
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

double rmse(const Image& a, const Image& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += (double(a.rgb[i]) - b.rgb[i]) * (double(a.rgb[i]) - b.rgb[i]);
    return std::sqrt(sum / double(a.rgb.size()));
}

// The colour error of a photograph as the VGA shows it (6 bits a component,
// one entry kept for the background) stays below that of ImageMagick's own
// 256 colours at 8 bits a component.
TEST(Mkpicshow, ColourErrorBelowImageMagicks) {
    for (const auto& [w, h, options] : {std::tuple{320u, 200u, std::vector<std::string>{}},
                                        std::tuple{640u, 480u, std::vector<std::string>{"--for=svga"}}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        mktest::TempDir dir;
        const Image source = photograph(w, h);
        mktest::writePpm(dir / "in.ppm", source);
        std::vector<std::string> args = options;
        args.insert(args.end(),
                    {"--dump=" + (dir / "mk.ppm").string(), (dir / "in.ppm").string(), (dir / "O.EXE").string()});
        const auto run = mktest::runMkpicshow(args);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(mktest::shell("convert " + (dir / "in.ppm").string() + " -colors 256 " + (dir / "im.ppm").string()),
                  0);
        const double ours = rmse(mktest::readPpm(dir / "mk.ppm"), source);
        const double theirs = rmse(mktest::readPpm(dir / "im.ppm"), source);
        EXPECT_LT(ours, theirs);
        RecordProperty("rmse_mkpicshow_" + std::to_string(w), std::to_string(ours));
        RecordProperty("rmse_convert_" + std::to_string(w), std::to_string(theirs));
    }
}

// The thread count changes the time, never the bytes.
TEST(Mkpicshow, SameBytesWhateverTheThreads) {
    mktest::TempDir dir;
    mktest::writePpm(dir / "in.ppm", photograph(1280, 960));
    std::vector<std::vector<uint8_t>> made;
    for (const char* threads : {"", "OMP_NUM_THREADS=1 ", "OMP_NUM_THREADS=8 "}) {
        const std::string out = (dir / "OUT.EXE").string();
        ASSERT_EQ(mktest::shell(std::string(threads) + mktest::quoted(MKPICSHOW_PATH) + " --for=svga " +
                                (dir / "in.ppm").string() + " " + out),
                  0);
        made.push_back(mktest::readBytes(out));
    }
    EXPECT_EQ(made[0], made[1]);
    EXPECT_EQ(made[0], made[2]);
}

}  // namespace
