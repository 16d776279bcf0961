// What each card shows of a picture: its colours kept on the EGA and the
// black and white cards (the screens read back from the emulated cards),
// the ordered dither's pattern, every card previewed in one run, the default
// card showing the picture whole, transparency, a picture file refitted,
// and vector input that would read other files.
#include "tests/mkpicshow/mkpicshow_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <set>

namespace {

using mktest::Image;

struct Mean {
    double r = 0, g = 0, b = 0;
};

Mean meanOf(const Image& image) {
    Mean m;
    const double n = double(image.width) * image.height;
    for (std::size_t i = 0; i < image.rgb.size(); i += 3)
        m.r += image.rgb[i], m.g += image.rgb[i + 1], m.b += image.rgb[i + 2];
    return {m.r / n, m.g / n, m.b / n};
}

std::size_t distinct(const Image& image) {
    std::set<uint32_t> colours;
    for (unsigned y = 0; y < image.height; ++y)
        for (unsigned x = 0; x < image.width; ++x) colours.insert(image.at(x, y));
    return colours.size();
}

// The screen of `machine` after a picture made with `options` from `image`.
std::optional<Image> shownOn(const std::string& machine, const Image& image, std::vector<std::string> options) {
    mktest::TempDir dir;
    mktest::writePpm(dir / "in.ppm", image);
    options.insert(options.end(), {(dir / "in.ppm").string(), (dir / "OUT.EXE").string()});
    const auto run = mktest::runMkpicshow(options);
    EXPECT_EQ(run.status, 0) << run.err;
    if (run.status != 0) return std::nullopt;
    return mktest::screenAfterRun(machine, mktest::readBytes(dir / "OUT.EXE"));
}

struct FlatCase {
    const char* name;
    const char* machine;
    uint32_t colour;
    double tolerance;  // per component, 0 to 255
};

void PrintTo(const FlatCase& c, std::ostream* os) { *os << c.name; }

class FlatColour : public ::testing::TestWithParam<FlatCase> {};

// A flat colour that the card cannot show is mixed from those it can: the
// screen keeps its mean colour (the nearest colour alone would be far off).
TEST_P(FlatColour, KeepsItsMeanOnTheScreen) {
    const FlatCase& c = GetParam();
    const Image flat = mktest::makeImage(64, 48, [&](unsigned, unsigned) { return c.colour; });
    const auto screen = shownOn(c.machine, flat, {"--for=" + std::string(c.machine), "--resize=fit"});
    ASSERT_TRUE(screen);
    const Mean m = meanOf(*screen);
    const double want[3] = {double(c.colour >> 16), double((c.colour >> 8) & 0xFF), double(c.colour & 0xFF)};
    const bool blackAndWhite = std::string(c.machine) != "ega";
    const double grey = (want[0] + want[1] + want[2]) / 3;
    const double got[3] = {m.r, m.g, m.b};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], blackAndWhite ? grey : want[i], c.tolerance) << "component " << i;
    EXPECT_GT(distinct(*screen), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Mkpicshow, FlatColour,
    ::testing::Values(FlatCase{"egaTeal", "ega", 0x044A60, 4}, FlatCase{"egaRed", "ega", 0xC81E28, 4},
                      FlatCase{"egaRose", "ega", 0xE89AAE, 4}, FlatCase{"cgaDark", "cga", 0x1C1C1C, 3},
                      FlatCase{"cgaLight", "cga", 0xE4E4E4, 3}, FlatCase{"herculesDark", "hercules", 0x281810, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The ordered dither lays the same 8 by 8 pattern everywhere on a flat
// area; diffusion does not repeat.
TEST(Mkpicshow, OrderedDitherRepeatsEveryEightPixels) {
    const Image flat = mktest::makeImage(64, 48, [](unsigned, unsigned) { return 0x606060u; });
    for (const bool ordered : {true, false}) {
        std::vector<std::string> options{"--for=cga", "--resize=fit"};
        if (ordered) options.push_back("--dither=ordered");
        const auto screen = shownOn("cga", flat, options);
        ASSERT_TRUE(screen);
        std::size_t breaks = 0;
        for (unsigned y = 0; y + 8 < screen->height; ++y)
            for (unsigned x = 0; x + 8 < screen->width; ++x)
                breaks += screen->at(x, y) != screen->at(x + 8, y) || screen->at(x, y) != screen->at(x, y + 8);
        if (ordered)
            EXPECT_EQ(breaks, 0u);
        else
            EXPECT_GT(breaks, 1000u);
        EXPECT_NEAR(meanOf(*screen).r, 0x60, 4);
    }
}

// One run previews every card: the EGA, CGA and Hercules card and the
// monochrome one refuse a 256-colour picture and show their text screens,
// each told on the standard error with what to use instead; nothing else
// is stopped, and no OUTPUT is needed.
TEST(Mkpicshow, PreviewsEveryCardInOneRun) {
    mktest::TempDir dir;
    std::mt19937 random(3);
    mktest::writePpm(dir / "in.ppm", mktest::makeImage(160, 100, [&](unsigned x, unsigned y) {
                         return uint32_t(random() % 64 + x) << 16 | uint32_t(y * 2) << 8 | uint32_t(random() % 200);
                     }));
    const auto run =
        mktest::runMkpicshow({"--bits=8", "--preview=all:" + (dir / "p").string(), (dir / "in.ppm").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* refused : {"ega", "cga", "hercules"})
        EXPECT_NE(run.err.find("warning: the " + std::string(refused) +
                               " machine refuses the picture (\"Inappropriate video card.\", exit code 2); " +
                               (dir / "p").string() + "-" + refused +
                               ".png shows its text screen; use --for=" + refused + "\n"),
                  std::string::npos)
            << run.err;
    EXPECT_NE(run.err.find("the mda machine refuses the picture (\"No graphics card available\", exit code 1)"),
              std::string::npos)
        << run.err;
    for (const char* machine : {"vga", "ega", "cga", "hercules", "mda", "paradise", "ati", "trident", "tseng", "oak"}) {
        SCOPED_TRACE(machine);
        const std::string png = (dir / "p").string() + "-" + machine + ".png";
        const std::string ppm = (dir / "p").string() + "-" + machine + ".ppm";
        ASSERT_EQ(mktest::shell("pngtopnm " + png + " >" + ppm), 0);
        const Image shown = mktest::readPpm(ppm);
        EXPECT_EQ(shown.width * 3, shown.height * 4);
        // A text screen: one line of text at the top, black below; the
        // picture has colour below that.
        std::size_t litTop = 0, litBelow = 0;
        for (unsigned y = 0; y < shown.height; ++y)
            for (unsigned x = 0; x < shown.width; ++x)
                (y < shown.height / 20 ? litTop : litBelow) += shown.at(x, y) != 0;
        const bool refused = std::string("ega cga hercules").find(machine) != std::string::npos;
        if (refused) {
            EXPECT_GT(litTop, 50u);
            EXPECT_EQ(litBelow, 0u);
        } else if (std::string(machine) != "mda") {
            EXPECT_GT(litBelow, 10000u);  // the 160x100 picture, at the top left of the super VGAs
        }
    }
    ASSERT_EQ(mktest::shell("pngtopnm " + (dir / "p-all.png").string() + " >" + (dir / "all.ppm").string()), 0);
    const Image sheet = mktest::readPpm(dir / "all.ppm");
    EXPECT_GT(sheet.width, 5 * 320u);
    EXPECT_GT(sheet.height, 2 * 240u);
    EXPECT_FALSE(std::filesystem::exists(dir / "OUT.EXE"));
}

// With no --for, a 256-colour picture the VGA's 320x200 cannot hold is
// fitted to it, so that the card every PC has shows it whole; --for=svga
// keeps it, and a picture kept beyond 320x200 names the switches it needs.
TEST(Mkpicshow, DefaultCardShowsTheWholePicture) {
    mktest::TempDir dir;
    std::mt19937 random(9);
    mktest::writePpm(dir / "in.ppm", mktest::makeImage(640, 480, [&](unsigned x, unsigned y) {
                         return uint32_t(x * 255 / 640) << 16 | uint32_t(y * 255 / 480) << 8 | uint32_t(random() % 256);
                     }));
    const std::string in = (dir / "in.ppm").string(), out = (dir / "OUT.EXE").string();
    auto run = mktest::runMkpicshow({"-v", in, out});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(": 320x200, 8 bits, fitted to VGA 320x200 in 256 colours"), std::string::npos) << run.out;
    run = mktest::runMkpicshow({"-v", "--for=svga", in, out});
    EXPECT_NE(run.out.find("640x480, 8 bits, for super VGA 640x480 in 256 colours, shown whole with /PAR, /ATI, "
                           "/TRI, /TNG or /OAK"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "");
    run = mktest::runMkpicshow({"--resize=none", in, out});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("warning: the picture is 640x480 in 256 colours: a VGA shows only its top-left 320x200; "
                           "the viewer shows it whole on a super VGA with /PAR, /ATI, /TRI, /TNG or /OAK"),
              std::string::npos)
        << run.err;
}

// Transparent parts show the background colour, not black.
TEST(Mkpicshow, TransparencyShowsTheBackground) {
    mktest::TempDir dir;
    const std::string png = (dir / "in.png").string();
    ASSERT_EQ(mktest::shell("convert -size 40x30 xc:none -fill red -draw 'rectangle 10,10 29,19' " + png), 0);
    const auto run = mktest::runMkpicshow({"--background=white", "--for=vga", png, (dir / "OUT.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto screen = mktest::screenAfterRun("vga", mktest::readBytes(dir / "OUT.EXE"));
    ASSERT_TRUE(screen);
    // The picture is centred on the 640x480 screen: 300,225 is its corner.
    EXPECT_EQ(screen->at(302, 227) & 0xFCFCFC, 0xFCFCFCu);
    EXPECT_EQ(screen->at(320, 240) & 0xFCFCFC, 0xFC0000u);
}

// A picture file made for the VGA's 320x200 and made again for the EGA
// fills the EGA's screen as it filled the VGA's: its picture is refitted,
// not the file's black bands with it.
TEST(Mkpicshow, PictureFileRefittedFromItsPicture) {
    mktest::TempDir dir;
    // 4:3 and far from black everywhere.
    mktest::writePpm(dir / "in.ppm", mktest::makeImage(320, 240, [](unsigned x, unsigned y) {
                         return uint32_t(80 + x / 2) << 16 | uint32_t(80 + y / 2) << 8 | 0xC0u;
                     }));
    ASSERT_EQ(
        mktest::runMkpicshow({"--for=vga", "--bits=8", (dir / "in.ppm").string(), (dir / "VGA.EXE").string()}).status,
        0);
    const auto run = mktest::runMkpicshow({"--for=ega", (dir / "VGA.EXE").string(), (dir / "EGA.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto screen = mktest::screenAfterRun("ega", mktest::readBytes(dir / "EGA.EXE"));
    ASSERT_TRUE(screen);
    for (auto [x, y] : {std::pair{2u, 2u}, {637u, 2u}, {2u, 347u}, {637u, 347u}, {320u, 175u}})
        EXPECT_NE(screen->at(x, y), 0u) << x << "," << y;
}

struct VectorCase {
    const char* name;
    const char* text;
    const char* refusal;  // in the message; "" for accepted
};

void PrintTo(const VectorCase& c, std::ostream* os) { *os << c.name; }

class VectorInput : public ::testing::TestWithParam<VectorCase> {};

// A drawing that names another file is refused before the image library
// reads it, so that no other file's pixels reach the picture.
TEST_P(VectorInput, ReadsNoOtherFile) {
    const VectorCase& c = GetParam();
    mktest::TempDir dir;
    ASSERT_EQ(mktest::shell("convert -size 8x8 xc:'#00FF00' " + (dir / "private.png").string()), 0);
    std::string text = c.text;
    for (std::size_t at; (at = text.find("PRIVATE")) != std::string::npos;)
        text.replace(at, 7, (dir / "private.png").string());
    std::ofstream(dir / "in.svg") << text;
    const auto run = mktest::runMkpicshow(
        {"--dump=" + (dir / "d.ppm").string(), (dir / "in.svg").string(), (dir / "O.EXE").string()});
    if (*c.refusal) {
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "O.EXE"));
    } else {
        ASSERT_EQ(run.status, 0) << run.err;
        const Image shown = mktest::readPpm(dir / "d.ppm");
        EXPECT_NE(shown.at(4, 4), 0x00FF00u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Mkpicshow, VectorInput,
    ::testing::Values(
        VectorCase{"imageByPath",
                   "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='8' "
                   "height='8'><image xlink:href='PRIVATE' width='8' height='8'/></svg>",
                   "refers to \""},
        VectorCase{"imageByFileUrl",
                   "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><image href = \"file://PRIVATE\" "
                   "width='8' height='8'/></svg>",
                   "refers to \"file://"},
        VectorCase{"styleUrl",
                   "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect width='8' height='8' "
                   "style='fill:url(PRIVATE)'/></svg>",
                   "refers to"},
        VectorCase{"entity",
                   "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY x SYSTEM 'PRIVATE'>]><svg "
                   "xmlns='http://www.w3.org/2000/svg' width='8' height='8'>&x;</svg>",
                   "declares entities"},
        VectorCase{"mvg", "push graphic-context\nviewbox 0 0 8 8\nimage over 0,0 8,8 'PRIVATE'\npop graphic-context\n",
                   "MVG"},
        VectorCase{"selfContained",
                   "<?xml version='1.0'?><!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' "
                   "'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd'><svg xmlns='http://www.w3.org/2000/svg' "
                   "width='8' height='8'><defs><linearGradient id='g'/></defs><rect width='8' height='8' "
                   "fill='blue' stroke='url(#g)'/></svg>",
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A compressed drawing cannot be looked into first, so it is refused.
TEST(Mkpicshow, CompressedDrawingRefused) {
    mktest::TempDir dir;
    std::ofstream(dir / "in.svg") << "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>";
    ASSERT_EQ(mktest::shell("gzip " + (dir / "in.svg").string()), 0);
    const auto run = mktest::runMkpicshow({(dir / "in.svg.gz").string(), (dir / "O.EXE").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("compressed input"), std::string::npos) << run.err;
}

// A terminal as the standard input is refused with a clear line, as one
// as the standard output is, rather than waiting silently for a picture.
TEST(Mkpicshow, TerminalAsStandardInputRefused) {
    mktest::TempDir dir;
    const std::string log = (dir / "log").string();
    ASSERT_EQ(
        mktest::shell("script -qec " + mktest::quoted(std::string(MKPICSHOW_PATH) + " - " + (dir / "O.EXE").string()) +
                      " /dev/null </dev/null >" + log + " 2>&1"),
        1);
    const auto bytes = mktest::readBytes(log);
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("will not read a picture from a terminal"),
              std::string::npos);
}

}  // namespace
