// Pictures made here go through mkpicshow and then the emulated PC: what the
// screen shows must equal the picture the tool reports (--dump), and where
// the colours fit without reduction, the source itself.
#include "tools/picture/picture_reader.h"
#include "tests/mkpicshow/mkpicshow_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>

namespace {

using mktest::Image;

uint32_t rgb(unsigned r, unsigned g, unsigned b) { return (r & 255) << 16 | (g & 255) << 8 | (b & 255); }

// The EGA's colours: each component 00h, 55h, AAh or FFh.
uint32_t egaColour(unsigned i) {
    const unsigned level[] = {0x00, 0x55, 0xAA, 0xFF};
    return rgb(level[i % 4], level[i / 4 % 4], level[i / 16 % 4]);
}

Image flatBlackWhite(unsigned w, unsigned h) {
    return mktest::makeImage(w, h, [](unsigned x, unsigned y) { return ((x / 9 + y / 7) % 2) ? 0xFFFFFFu : 0u; });
}
Image sixteenBlocks(unsigned w, unsigned h) {
    return mktest::makeImage(
        w, h, [](unsigned x, unsigned y) { return egaColour((x / 23 % 4 + 4 * (y / 17 % 4)) * 5 % 64); });
}
Image sixteenGradient(unsigned w, unsigned h) {
    return mktest::makeImage(
        w, h, [&](unsigned x, unsigned) { return rgb(16 * (x * 16 / w), 255 - 16 * (x * 16 / w), 128); });
}
Image fourColours(unsigned w, unsigned h) {
    const uint32_t c[] = {rgb(200, 30, 40), rgb(10, 90, 200), rgb(250, 240, 20), rgb(40, 160, 60)};
    return mktest::makeImage(w, h, [&](unsigned x, unsigned y) { return c[(x / 5 + y / 3) % 4]; });
}
// Exactly 256 colours in noise.
Image noise256(unsigned w, unsigned h) {
    std::mt19937 random(7);
    std::vector<uint32_t> palette(256);
    for (unsigned i = 0; i < 256; ++i) palette[i] = rgb(i, (i * 97) & 255, (i * 53 + 11) & 255);
    return mktest::makeImage(
        w, h, [&](unsigned x, unsigned y) { return palette[(x + y * w) < 256 ? (x + y * w) : random() % 256]; });
}
// A smooth two-way gradient with noise: far more than 256 colours.
Image photo(unsigned w, unsigned h) {
    std::mt19937 random(3);
    return mktest::makeImage(w, h, [&](unsigned x, unsigned y) {
        const int n = int(random() % 17) - 8;
        return rgb(unsigned(std::clamp(int(x * 255 / w) + n, 0, 255)),
                   unsigned(std::clamp(int(y * 255 / h) + n, 0, 255)),
                   unsigned(std::clamp(int((x + y) * 127 / (w + h)) + 64 + n, 0, 255)));
    });
}

struct RoundTrip {
    const char* name;
    Image (*make)(unsigned, unsigned);
    unsigned width, height;
    std::vector<std::string> options;
    const char* machine;
    unsigned shownWidth, shownHeight;  // the picture's size on the screen
    int bits;                          // component bits the display keeps
    bool sourceKept;                   // no colour reduction: the screen equals the source
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

class ThroughTheEmulator : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ThroughTheEmulator, ShowsWhatTheToolReports) {
    const RoundTrip& c = GetParam();
    mktest::TempDir dir;
    const Image source = c.make(c.width, c.height);
    mktest::writePpm(dir / "in.ppm", source);
    ASSERT_EQ(
        mktest::shell("pnmtopng " + (dir / "in.ppm").string() + " >" + (dir / "in.png").string() + " 2>/dev/null"), 0);

    // At the top left, so that the source's pixels are where it was.
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-v", "--place=top-left", "--dump=" + (dir / "shown.ppm").string(),
                             (dir / "in.png").string(), (dir / "OUT.EXE").string()});
    const auto run = mktest::runMkpicshow(args);
    ASSERT_EQ(run.status, 0) << run.err;

    // The picture fills the mode's screen, padded with the background.
    const Image reported = mktest::readPpm(dir / "shown.ppm");
    const std::string size = std::to_string(c.shownWidth) + "x" + std::to_string(c.shownHeight);
    if (reported.width != c.shownWidth || reported.height != c.shownHeight) {
        EXPECT_NE(run.out.find("the picture " + size + " at 0,0"), std::string::npos) << run.out;
    }
    const auto screen = mktest::screenAfterRun(c.machine, mktest::readBytes(dir / "OUT.EXE"));
    ASSERT_TRUE(screen) << "the " << c.machine << " machine showed no graphics screen";
    ASSERT_GE(screen->width, reported.width);
    ASSERT_GE(screen->height, reported.height);
    EXPECT_EQ(mktest::differingPixels(mktest::crop(*screen, reported.width, reported.height), reported, c.bits), 0u);
    if (c.sourceKept) {
        EXPECT_EQ(mktest::differingPixels(mktest::crop(*screen, c.shownWidth, c.shownHeight), source, c.bits), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Mkpicshow, ThroughTheEmulator,
    ::testing::Values(
        RoundTrip{"cgaBlackWhite", flatBlackWhite, 301, 150, {"--for=cga"}, "cga", 301, 150, 8, true},
        RoundTrip{"twoColoursNoAdapter", flatBlackWhite, 64, 40, {}, "cga", 64, 40, 8, true},
        RoundTrip{"egaSixteen", sixteenBlocks, 200, 120, {"--for=ega"}, "ega", 200, 120, 8, true},
        // Sixteen colours without black: the background is one of them.
        RoundTrip{"vgaSixteenGradient",
                  sixteenGradient,
                  333,
                  77,
                  {"--for=vga", "--background=#00FF80"},
                  "vga",
                  333,
                  77,
                  6,
                  true},
        RoundTrip{"vgaFourColours", fourColours, 50, 31, {"--for=vga"}, "vga", 50, 31, 6, true},
        // All 256 entries the picture's own: it fills the screen, so no
        // entry is kept for the background.
        RoundTrip{"vgaNoise256", noise256, 320, 200, {"--for=vga"}, "vga", 320, 200, 6, true},
        RoundTrip{"vgaPhotoShrunk", photo, 640, 480, {"--for=vga"}, "vga", 320, 200, 6, false},
        RoundTrip{"vgaPhotoNoDither", photo, 200, 100, {"--for=vga", "--no-dither"}, "vga", 200, 100, 6, false},
        RoundTrip{"egaPhoto", photo, 320, 200, {"--for=ega"}, "ega", 320, 200, 8, false},
        RoundTrip{"cgaPhotoDithered", photo, 160, 100, {"--for=cga"}, "cga", 160, 100, 8, false},
        RoundTrip{"herculesPhoto", photo, 700, 300, {"--for=hercules"}, "hercules", 700, 300, 8, false},
        RoundTrip{"svgaPhoto", photo, 640, 480, {"--for=svga"}, "paradise", 640, 480, 6, false},
        RoundTrip{"vgaPhotoSixteen", photo, 640, 480, {"--for=vga", "--bits=4"}, "vga", 640, 480, 6, false}),
    [](const auto& info) { return std::string(info.param.name); });

double rmse(const Image& a, const Image& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::pow(double(a.rgb[i]) - b.rgb[i], 2);
    return std::sqrt(sum / double(a.rgb.size()));
}

// A photograph reduced to 256 colours stays close to its source; the
// dithered black-and-white version keeps its average brightness.
TEST(Mkpicshow, ReducedColoursStayClose) {
    mktest::TempDir dir;
    const Image source = photo(320, 200);
    mktest::writePpm(dir / "in.ppm", source);
    auto run = mktest::runMkpicshow(
        {"--for=vga", "--dump=" + (dir / "256.ppm").string(), (dir / "in.ppm").string(), (dir / "A.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_LT(rmse(mktest::readPpm(dir / "256.ppm"), source), 8.0);

    run = mktest::runMkpicshow({"--for=cga", "--place=top-left", "--dump=" + (dir / "bw.ppm").string(),
                                (dir / "in.ppm").string(), (dir / "B.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Image bw = mktest::crop(mktest::readPpm(dir / "bw.ppm"), 320, 200);
    double sourceMean = 0, bwMean = 0;
    for (std::size_t i = 0; i < source.rgb.size(); ++i) {
        sourceMean += source.rgb[i];
        bwMean += bw.rgb[i];
    }
    EXPECT_NEAR(bwMean / double(bw.rgb.size()), sourceMean / double(source.rgb.size()), 20.0);
}

// The picture's box in a file: where its pixels differ from index 0.
struct Box {
    unsigned x = 0, y = 0, width = 0, height = 0;
};
Box pictureBox(const std::vector<uint8_t>& file) {
    std::string error;
    const auto parsed = picture::parseFile(file, error);
    if (!parsed) return {};
    const picture::Picture& pic = parsed->picture;
    unsigned left = pic.width, right = 0, top = pic.height, bottom = 0;
    for (unsigned y = 0; y < pic.height; ++y)
        for (unsigned x = 0; x < pic.width; ++x)
            if (pic.pixel(x, y) != 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (left > right) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

// A fitted picture keeps its shape on the 4:3 screen and lies centred (or
// at the top left) on the background, which fills the rest of the screen.
TEST(Mkpicshow, FittedSizesAndPlaces) {
    struct Case {
        unsigned w, h;
        std::vector<std::string> options;
        unsigned screenW, screenH;
        Box box;
    };
    const Case cases[] = {
        {640, 480, {"--for=vga"}, 320, 200, {0, 0, 320, 200}},    // 4:3 fills mode 13h
        {1000, 500, {"--for=vga"}, 320, 200, {0, 33, 320, 133}},  // 2:1 keeps its shape
        {1000, 500, {}, 320, 200, {0, 33, 320, 133}},             // fits no mode: fitted to the VGA
        {720, 477, {}, 320, 200, {0, 11, 320, 177}},              // a photograph's size
        {720, 477, {"--place=top-left"}, 320, 200, {0, 0, 320, 177}},
        {800, 600, {"--for=ega"}, 640, 350, {0, 0, 640, 350}},
        {800, 600, {"--for=hercules"}, 720, 348, {0, 0, 720, 348}},
        {100, 50, {"--for=vga"}, 320, 200, {110, 75, 100, 50}},                 // small pictures stay, centred
        {100, 50, {}, 100, 50, {0, 0, 100, 50}},                                // and stay as they are without --for
        {100, 75, {"--for=svga", "--resize=fit"}, 640, 480, {0, 0, 640, 480}},  // unless asked to fill
        {700, 300, {"--for=vga", "--bits=4", "--resize=shrink"}, 640, 480, {0, 103, 640, 274}},
        {1000, 500, {"--bits=4"}, 640, 480, {0, 80, 640, 320}},  // fitted to the VGA's 16 colours
    };
    for (const Case& c : cases) {
        mktest::TempDir dir;
        mktest::writePpm(dir / "in.ppm", photo(c.w, c.h));
        // A background far from every colour of the picture, so that no
        // picture pixel takes its entry.
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--background=#FF00FF", "--dump=" + (dir / "d.ppm").string(),
                                 (dir / "in.ppm").string(), (dir / "O.EXE").string()});
        const auto run = mktest::runMkpicshow(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string what =
            std::to_string(c.w) + "x" + std::to_string(c.h) + " " + (c.options.empty() ? "" : c.options[0]);
        const Image d = mktest::readPpm(dir / "d.ppm");
        EXPECT_EQ(d.width, c.screenW) << what;
        EXPECT_EQ(d.height, c.screenH) << what;
        const Box box = pictureBox(mktest::readBytes(dir / "O.EXE"));
        EXPECT_EQ(box.x, c.box.x) << what;
        EXPECT_EQ(box.y, c.box.y) << what;
        EXPECT_EQ(box.width, c.box.width) << what;
        EXPECT_EQ(box.height, c.box.height) << what;
        // Outside the box, the background, as the display shows it.
        if (c.box.y > 0) {
            EXPECT_EQ(d.at(0, 0) & 0xFCFCFC, 0xFC00FCu) << what;
        }
    }
}

// The Linux program: the host picshow, the picture file, its length and the
// tag; executable.
TEST(Mkpicshow, LinuxTarget) {
    mktest::TempDir dir;
    mktest::writePpm(dir / "in.ppm", fourColours(40, 20));
    const auto fake = dir / "picshow";
    {
        std::ofstream out(fake, std::ios::binary);
        out << "host program bytes";
    }
    auto run = mktest::runMkpicshow({"--picshow=" + fake.string(), (dir / "in.ppm").string(), (dir / "show").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    run = mktest::runMkpicshow({(dir / "in.ppm").string(), (dir / "SHOW.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto program = mktest::readBytes(dir / "show");
    const auto dosFile = mktest::readBytes(dir / "SHOW.EXE");
    const std::string head = "host program bytes";
    ASSERT_EQ(program.size(), head.size() + dosFile.size() + 12);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), program.begin()));
    EXPECT_TRUE(std::equal(dosFile.begin(), dosFile.end(), program.begin() + long(head.size())));
    const std::size_t t = program.size() - 12;
    const uint32_t length = program[t] | program[t + 1] << 8 | program[t + 2] << 16 | uint32_t(program[t + 3]) << 24;
    EXPECT_EQ(length, dosFile.size());
    EXPECT_EQ(std::string(program.end() - 8, program.end()), "QIRAPICT");
    const auto perms = std::filesystem::status(dir / "show").permissions();
    EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
    // --target overrides the name.
    run = mktest::runMkpicshow({"--target=dos", (dir / "in.ppm").string(), (dir / "plain").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(mktest::readBytes(dir / "plain"), dosFile);
}

// --preview writes what the emulated machine shows.
TEST(Mkpicshow, PreviewIsTheScreen) {
    mktest::TempDir dir;
    mktest::writePpm(dir / "in.ppm", sixteenBlocks(120, 80));
    const auto run = mktest::runMkpicshow({"--for=ega", "--preview-pixels", "--preview=ega:" + (dir / "p.png").string(),
                                           (dir / "in.ppm").string(), (dir / "P.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(mktest::shell("pngtopnm " + (dir / "p.png").string() + " >" + (dir / "p.ppm").string()), 0);
    const auto screen = mktest::screenAfterRun("ega", mktest::readBytes(dir / "P.EXE"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(mktest::differingPixels(mktest::readPpm(dir / "p.ppm"), *screen, 8), 0u);
}

// Previews at the monitor's 4:3 shape by default, each screen pixel
// repeated; the --for names and the machines' own names both work.
TEST(Mkpicshow, PreviewShapesAndNames) {
    struct Case {
        const char* forName;
        const char* previewName;
        const char* machine;  // what the preview name stands for
        unsigned width, height;
    };
    const Case cases[] = {
        {"vga", "vga", "vga", 640, 480},     {"cga", "cga", "cga", 640, 480},
        {"ega", "ega", "ega", 640, 480},     {"hercules", "hercules", "hercules", 720, 540},
        {"svga", "svga", "tseng", 640, 480}, {"svga", "paradise", "paradise", 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previewName);
        mktest::TempDir dir;
        mktest::writePpm(dir / "in.ppm", photo(200, 100));
        const auto run =
            mktest::runMkpicshow({std::string("--for=") + c.forName,
                                  std::string("--preview=") + c.previewName + ":" + (dir / "p.png").string(),
                                  (dir / "in.ppm").string(), (dir / "P.EXE").string()});
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(mktest::shell("pngtopnm " + (dir / "p.png").string() + " >" + (dir / "p.ppm").string()), 0);
        const Image preview = mktest::readPpm(dir / "p.ppm");
        EXPECT_EQ(preview.width, c.width);
        EXPECT_EQ(preview.height, c.height);
        const auto screen = mktest::screenAfterRun(c.machine, mktest::readBytes(dir / "P.EXE"));
        ASSERT_TRUE(screen);
        // Every preview pixel is the screen pixel it stands for.
        std::size_t wrong = 0;
        for (unsigned y = 0; y < preview.height; ++y)
            for (unsigned x = 0; x < preview.width; ++x)
                wrong += preview.at(x, y) !=
                         screen->at(x * screen->width / preview.width, y * screen->height / preview.height);
        EXPECT_EQ(wrong, 0u);
    }
}

}  // namespace

namespace {

// The Linux program made with the real host picshow shows its own picture.
TEST(Mkpicshow, LinuxProgramShowsItsPicture) {
    mktest::TempDir dir;
    mktest::writePpm(dir / "in.ppm", sixteenBlocks(90, 60));
    const auto run = mktest::runMkpicshow({"--for=vga", "--place=top-left", "--picshow=" MKTEST_PICSHOW,
                                           "--dump=" + (dir / "d.ppm").string(), (dir / "in.ppm").string(),
                                           (dir / "show").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string shot = (dir / "shot.png").string();
    EXPECT_EQ(mktest::shell((dir / "show").string() + " --display=png:" + shot + " /W00 >/dev/null 2>&1"), 0);
    ASSERT_EQ(mktest::shell("pngtopnm " + shot + " >" + (dir / "shot.ppm").string()), 0);
    const Image screen = mktest::readPpm(dir / "shot.ppm");
    ASSERT_GE(screen.width, 90u);
    EXPECT_EQ(
        mktest::differingPixels(mktest::crop(screen, 90, 60), mktest::crop(mktest::readPpm(dir / "d.ppm"), 90, 60), 6),
        0u);
}

// The common formats, read through the image library; lossless ones keep
// the colours exactly, a transparent picture shows the black behind it.
TEST(Mkpicshow, ReadsCommonFormats) {
    struct Case {
        const char* extension;
        const char* convertOptions;
        bool lossless;
        uint32_t corner;  // expected top-left colour when lossless
    };
    const Case cases[] = {
        {"png", "", true, 0xC81E28},      {"gif", "", true, 0xC81E28},
        {"bmp", "", true, 0xC81E28},      {"tga", "", true, 0xC81E28},
        {"jpg", "-quality 95", false, 0}, {"png", "-alpha set -channel A -evaluate set 0", true, 0x000000},
    };
    const Image source = fourColours(48, 30);
    for (const Case& c : cases) {
        mktest::TempDir dir;
        mktest::writePpm(dir / "in.ppm", source);
        const std::string input = (dir / (std::string("in.") + c.extension)).string();
        ASSERT_EQ(mktest::shell("convert " + (dir / "in.ppm").string() + " " + c.convertOptions + " " + input), 0)
            << c.extension;
        const auto run = mktest::runMkpicshow({"--dump=" + (dir / "d.ppm").string(), input, (dir / "O.EXE").string()});
        ASSERT_EQ(run.status, 0) << c.extension << ": " << run.err;
        const Image d = mktest::readPpm(dir / "d.ppm");
        EXPECT_EQ(d.width, 48u) << c.extension;
        EXPECT_EQ(d.height, 30u) << c.extension;
        if (c.lossless) {
            EXPECT_EQ(d.at(0, 0) & 0xFCFCFC, c.corner & 0xFCFCFC) << c.extension << " " << c.convertOptions;
            if (c.corner) {
                EXPECT_EQ(mktest::differingPixels(d, source, 6), 0u) << c.extension;
            }
        }
    }
}

// A self-displaying picture as input: its rows and palette are carried over
// as they stand, or it is fitted anew for another adapter.
TEST(Mkpicshow, PictureFileAsInput) {
    mktest::TempDir dir;
    const auto delivered = mktest::readBytes(QIRA_DELIVERED_PICTURE);
    auto run = mktest::runMkpicshow({"-v", QIRA_DELIVERED_PICTURE, (dir / "SAME.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("rows carried over"), std::string::npos) << run.out;
    const auto same = mktest::readBytes(dir / "SAME.EXE");
    ASSERT_EQ(same.size(), delivered.size());
    // Everything but the viewer's own part (its jump at image offset 0 and
    // its code and data), which is this build's.
    EXPECT_TRUE(std::equal(delivered.begin(), delivered.begin() + 64, same.begin()));
    EXPECT_TRUE(std::equal(delivered.begin() + 64 + 3, delivered.begin() + 64 + 0x336, same.begin() + 64 + 3));
    EXPECT_TRUE(std::equal(delivered.begin() + 64 + 0x2220, delivered.end(), same.begin() + 64 + 0x2220));

    run = mktest::runMkpicshow(
        {"--for=cga", "--dump=" + (dir / "d.ppm").string(), QIRA_DELIVERED_PICTURE, (dir / "CGA.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto cga = mktest::readBytes(dir / "CGA.EXE");
    EXPECT_EQ(cga[64 + 0x11], 1) << "one bit per pixel";
    const auto screen = mktest::screenAfterRun("cga", cga);
    ASSERT_TRUE(screen);
    const Image dump = mktest::readPpm(dir / "d.ppm");
    EXPECT_EQ(dump.width, 640u);
    EXPECT_EQ(mktest::differingPixels(mktest::crop(*screen, dump.width, dump.height), dump, 8), 0u);
}

}  // namespace
