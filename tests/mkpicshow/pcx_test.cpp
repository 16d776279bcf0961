// PCX input against an independent oracle: files written by netpbm's
// ppmtopcx, and what pcxtoppm decodes from them, compared with the screen
// of the emulated PC after mkpicshow has converted them.
#include "tests/mkpicshow/mkpicshow_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

using mktest::Image;

Image pcxSource(unsigned w, unsigned h, unsigned colours) {
    std::mt19937 random(11);
    std::vector<uint32_t> palette(colours);
    for (uint32_t& c : palette) c = random() & 0xFFFFFF;
    // Flat bands with noise in between: long runs and single bytes alike.
    return mktest::makeImage(w, h, [&](unsigned x, unsigned y) {
        if ((y / 8) % 2 == 0) return palette[(x / 40 + y / 8) % colours];
        return palette[random() % colours];
    });
}

struct PcxCase {
    const char* name;
    unsigned width, height, colours;
    const char* ppmtopcxOptions;
    std::vector<std::string> options;
    const char* machine;
    bool carriedOver;  // the 8-bit rows taken as ppmtopcx wrote them
};

void PrintTo(const PcxCase& c, std::ostream* os) { *os << c.name; }

class FromNetpbm : public ::testing::TestWithParam<PcxCase> {};

TEST_P(FromNetpbm, ShowsWhatPcxtoppmDecodes) {
    const PcxCase& c = GetParam();
    mktest::TempDir dir;
    mktest::writePpm(dir / "src.ppm", pcxSource(c.width, c.height, c.colours));
    const std::string pcx = (dir / "in.pcx").string();
    ASSERT_EQ(mktest::shell(std::string("ppmtopcx ") + c.ppmtopcxOptions + " " + (dir / "src.ppm").string() + " >" +
                            pcx + " 2>/dev/null"),
              0);
    ASSERT_EQ(mktest::shell("pcxtoppm " + pcx + " >" + (dir / "oracle.ppm").string() + " 2>/dev/null"), 0);
    const Image oracle = mktest::readPpm(dir / "oracle.ppm");

    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-v", "--place=top-left", pcx, (dir / "OUT.EXE").string()});
    const auto run = mktest::runMkpicshow(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("rows carried over") != std::string::npos, c.carriedOver) << run.out;

    const auto file = mktest::readBytes(dir / "OUT.EXE");
    if (c.carriedOver) {
        // The raster is the PCX file's scan lines, byte for byte.
        const auto source = mktest::readBytes(pcx);
        const std::size_t lines = source.size() - 128 - 769;
        ASSERT_EQ(file.size(), 64 + 0x2420 + lines);
        EXPECT_TRUE(std::equal(file.begin() + 64 + 0x2420, file.end(), source.begin() + 128));
    }
    const auto screen = mktest::screenAfterRun(c.machine, file);
    ASSERT_TRUE(screen);
    // The DAC keeps 6 bits of each component.
    EXPECT_EQ(mktest::differingPixels(mktest::crop(*screen, c.width, c.height), oracle, 6), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Pcx, FromNetpbm,
    ::testing::Values(PcxCase{"eightBitOddWidth", 289, 197, 256, "-8bit", {}, "vga", true},
                      PcxCase{"eightBitFewColours", 120, 50, 9, "-8bit", {}, "vga", true},
                      PcxCase{"eightBitOnSvga", 640, 480, 200, "-8bit", {"--for=svga"}, "paradise", true},
                      // Smaller than the mode's screen: padded, so coded anew.
                      PcxCase{"eightBitPaddedOnSvga", 640, 300, 200, "-8bit", {"--for=svga"}, "paradise", false},
                      // Fifteen colours and the background: sixteen entries.
                      PcxCase{"fourPlanes", 333, 101, 15, "", {"--for=vga"}, "vga", false},
                      PcxCase{"fourPlanesNoAdapter", 64, 64, 12, "-planes=4", {}, "vga", false}),
    [](const auto& info) { return std::string(info.param.name); });

// An 8-bit PCX whose runs cross row ends is read as a stream and coded anew.
TEST(Pcx, RunsAcrossRowsAreCodedAnew) {
    mktest::TempDir dir;
    const unsigned w = 10, h = 3;
    std::vector<uint8_t> f(128, 0);
    f[0] = 0x0A, f[1] = 5, f[2] = 1, f[3] = 8;
    f[8] = uint8_t(w - 1), f[10] = uint8_t(h - 1);
    f[65] = 1, f[66] = uint8_t(w);
    // 15 pixels of colour 1 (row 0 and half of row 1), then 15 of colour 2.
    f.insert(f.end(), {0xCF, 1, 0xCF, 2});
    f.push_back(0x0C);
    for (int i = 0; i < 256; ++i) f.insert(f.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)});
    {
        std::ofstream out(dir / "cross.pcx", std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
    }
    const auto run = mktest::runMkpicshow({"-v", "--bits=8", "--dump=" + (dir / "d.ppm").string(),
                                           (dir / "cross.pcx").string(), (dir / "X.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("carried over"), std::string::npos) << run.out;
    const Image d = mktest::readPpm(dir / "d.ppm");
    for (unsigned i = 0; i < w * h; ++i) {
        const uint32_t want = i < 15 ? 0x01FE03 : 0x02FD06;
        EXPECT_EQ(d.at(i % w, i / w) & 0xFCFCFC, want & 0xFCFCFC) << "pixel " << i;
    }
}

// Rows padded past the width are carried over whole, and the screen shows
// every decoded byte of them, as the tool reports.
TEST(Pcx, PaddedRowsShowWhole) {
    mktest::TempDir dir;
    const unsigned w = 10, bpl = 12, h = 4;
    std::vector<uint8_t> f(128, 0);
    f[0] = 0x0A, f[1] = 5, f[2] = 1, f[3] = 8;
    f[8] = uint8_t(w - 1), f[10] = uint8_t(h - 1);
    f[65] = 1, f[66] = uint8_t(bpl);
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) f.push_back(uint8_t((x + y) % 4));
        f.insert(f.end(), {0xC2, 7});  // two pad bytes of colour 7
    }
    f.push_back(0x0C);
    for (int i = 0; i < 256; ++i) f.insert(f.end(), {uint8_t(i * 32), uint8_t(255 - i * 16), uint8_t(i * 8)});
    {
        std::ofstream out(dir / "pad.pcx", std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
    }
    const auto run = mktest::runMkpicshow(
        {"-v", "--dump=" + (dir / "d.ppm").string(), (dir / "pad.pcx").string(), (dir / "PAD.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("carried over"), std::string::npos) << run.out;
    const Image d = mktest::readPpm(dir / "d.ppm");
    ASSERT_EQ(d.width, bpl);
    EXPECT_EQ(d.at(11, 0) & 0xFCFCFC, 0xE08F38u & 0xFCFCFC);
    const auto screen = mktest::screenAfterRun("vga", mktest::readBytes(dir / "PAD.EXE"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(mktest::differingPixels(mktest::crop(*screen, bpl, h), d, 6), 0u);
}

}  // namespace
