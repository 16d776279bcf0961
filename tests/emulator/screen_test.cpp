// What the monitor shows for memory written directly: a picture made by the
// test, written the way each mode lays out its pixels, must come back pixel
// for pixel in the colours the test programmed.
#include "tests/emulator/machine_fixture.h"

#include "viewer/platform/pc.h"
#include "emulator/ega.h"
#include "emulator/vga.h"

#include <random>
#include <vector>

namespace emu::testing {
namespace {

std::vector<uint8_t> randomPixels(int count, int colours, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> pixels(static_cast<std::size_t>(count));
    for (auto& p : pixels) p = uint8_t(random() % unsigned(colours));
    return pixels;
}

// Writes a 16-colour picture into a planar mode: plane by plane through the
// map mask, eight pixels a byte, leftmost pixel in bit 7.
void writePlanar(const std::vector<uint8_t>& pixels, int width, int height) {
    for (int plane = 0; plane < 4; ++plane) {
        pc::outw(0x3C4, uint16_t((1 << (8 + plane)) | 0x02));  // map mask: this plane only
        for (int y = 0; y < height; ++y)
            for (int xb = 0; xb < width / 8; ++xb) {
                uint8_t byte = 0;
                for (int bit = 0; bit < 8; ++bit)
                    if ((pixels[std::size_t(y * width + xb * 8 + bit)] >> plane) & 1) byte |= uint8_t(0x80 >> bit);
                pc::pokeb(0xA000, uint16_t(y * (width / 8) + xb), byte);
            }
    }
    pc::outw(0x3C4, 0x0F02);
}

// A palette of 16 clearly different 6-bit colours.
std::array<std::array<uint8_t, 3>, 16> testColours() {
    std::array<std::array<uint8_t, 3>, 16> c{};
    for (int i = 0; i < 16; ++i) c[std::size_t(i)] = {uint8_t(i * 4), uint8_t(63 - i * 3), uint8_t((i * 23) % 64)};
    return c;
}

struct PlanarCase {
    uint8_t mode;
    int width, height;
};

class PlanarScreen : public ::testing::TestWithParam<PlanarCase> {};

TEST_P(PlanarScreen, ShowsThePlanesThroughPaletteAndDac) {
    const auto& c = GetParam();
    auto m = makeMachine("vga");
    setMode(c.mode);
    const auto colours = testColours();
    for (uint8_t i = 0; i < 16; ++i) {
        setDacEntry(i, colours[i][0], colours[i][1], colours[i][2]);
        interrupt(0x10, uint16_t(0x1000), uint16_t(i << 8 | i));  // palette register i := i
    }
    const auto pixels = randomPixels(c.width * c.height, 16, c.mode);
    writePlanar(pixels, c.width, c.height);

    Frame f = m->screen();
    ASSERT_EQ(f.width, c.width);
    ASSERT_EQ(f.height, c.height);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const auto& rgb = colours[pixels[std::size_t(y * c.width + x)]];
            wrong += f.at(x, y) != rgbOf(rgb[0], rgb[1], rgb[2]);
        }
    EXPECT_EQ(wrong, 0);
    // As colour numbers: the planes' bits of each pixel, and each number's
    // colour through its palette register and the DAC.
    const auto numbers = m->indexedScreen();
    ASSERT_TRUE(numbers);
    EXPECT_TRUE(numbers->numbers == pixels);
    for (uint8_t i = 0; i < 16; ++i)
        EXPECT_EQ(numbers->colours[i], rgbOf(colours[i][0], colours[i][1], colours[i][2])) << "number " << int(i);
}

INSTANTIATE_TEST_SUITE_P(Modes, PlanarScreen,
                         ::testing::Values(PlanarCase{0x12, 640, 480}, PlanarCase{0x10, 640, 350}));

// Mode 06h keeps the CGA's layout: even rows from B800:0000h, odd rows from
// B800:2000h, 80 bytes a row; the CRTC's row scan counter picks the half.
class CgaCompatibleScreen : public ::testing::TestWithParam<const char*> {};

TEST_P(CgaCompatibleScreen, InterleavedRows) {
    auto m = makeMachine(GetParam());
    setMode(0x06);
    const auto pixels = randomPixels(640 * 200, 2, 6);
    for (int y = 0; y < 200; ++y)
        for (int xb = 0; xb < 80; ++xb) {
            uint8_t byte = 0;
            for (int bit = 0; bit < 8; ++bit) byte |= uint8_t(pixels[std::size_t(y * 640 + xb * 8 + bit)] << (7 - bit));
            pc::pokeb(0xB800, uint16_t((y >> 1) * 80 + (y & 1) * 0x2000 + xb), byte);
        }
    Frame f = m->screen();
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 200);
    int wrong = 0;
    for (int i = 0; i < 640 * 200; ++i) wrong += f.at(i % 640, i / 640) != (pixels[std::size_t(i)] ? 0xFFFFFFu : 0u);
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Machines, CgaCompatibleScreen, ::testing::Values("vga", "ega"));

TEST(PlanarScreen, PaletteRegistersSitBetweenPixelsAndDac) {
    auto m = makeMachine("vga");
    setMode(0x12);
    pc::outw(0x3C4, 0x0102);  // map mask: plane 0, so the pixel is colour 1
    pc::pokeb(0xA000, 0, 0x80);
    EXPECT_EQ(m->screen().at(0, 0), rgbOf(0, 0, 42));  // default: register 1 = 01h, blue
    interrupt(0x10, 0x1000, 0x0401);                   // palette register 1 := 04h
    EXPECT_EQ(m->screen().at(0, 0), rgbOf(42, 0, 0));  // now DAC 4, red
    EXPECT_EQ(m->screen().at(1, 0), 0u);
}

TEST(PlanarScreen, StartAddressAndOffsetComeFromTheCrtc) {
    auto m = makeMachine("vga");
    setMode(0x12);
    pc::pokeb(0xA000, 80, 0xFF);  // row 1, first 8 pixels, colour 15
    const uint32_t white = rgbOf(63, 63, 63);
    ASSERT_EQ(m->screen().at(0, 1), white);
    pc::outw(0x3D4, 0x500D);  // start address low := 80: the picture moves up a row
    EXPECT_EQ(m->screen().at(0, 0), white);
    EXPECT_EQ(m->screen().at(0, 1), 0u);
    pc::outw(0x3D4, 0x000D);
    pc::outw(0x3D4, 0x5013);  // offset := 80 words: rows 160 bytes apart
    EXPECT_EQ(m->screen().at(640 - 8 * 10, 0), 0u);
    EXPECT_EQ(m->screen().at(0, 0), 0u);
    pc::pokeb(0xA000, 160, 0xFF);
    EXPECT_EQ(m->screen().at(0, 1), white);
}

TEST(ChainFour, EachAddressGoesToOnePlane) {
    auto m = makeMachine("vga");
    setMode(0x13);
    auto& card = dynamic_cast<VgaCard&>(m->card());
    const uint8_t values[8] = {11, 22, 33, 44, 55, 66, 77, 88};
    for (uint16_t i = 0; i < 8; ++i) pc::pokeb(0xA000, uint16_t(0x1230 + i), values[i]);
    for (uint32_t i = 0; i < 8; ++i) {
        const uint32_t a = 0x1230 + i;
        EXPECT_EQ(card.planeByte(int(a & 3), a & ~3u), values[i]) << a;
    }
    for (uint16_t i = 0; i < 8; ++i) EXPECT_EQ(pc::peekb(0xA000, uint16_t(0x1230 + i)), values[i]);
}

TEST(ChainFour, Mode13ShowsBytesInRowOrder) {
    auto m = makeMachine("vga");
    setMode(0x13);
    for (int i = 0; i < 256; ++i)
        setDacEntry(uint8_t(i), uint8_t(i & 63), uint8_t((i >> 2) & 63), uint8_t(63 - (i & 63)));
    const auto pixels = randomPixels(320 * 200, 256, 13);
    for (int i = 0; i < 320 * 200; ++i) pc::pokeb(0xA000, uint16_t(i), pixels[std::size_t(i)]);
    Frame f = m->screen();
    ASSERT_EQ(f.width, 320);
    ASSERT_EQ(f.height, 200);
    int wrong = 0;
    for (int i = 0; i < 320 * 200; ++i) {
        const uint8_t v = pixels[std::size_t(i)];
        wrong += f.at(i % 320, i / 320) != rgbOf(uint8_t(v & 63), uint8_t((v >> 2) & 63), uint8_t(63 - (v & 63)));
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Dac, SixBitValuesWidenToEightBits) {
    struct Case {
        uint8_t value;
        uint32_t shown;
    };
    const Case cases[] = {{0, 0x00}, {1, 0x04}, {15, 0x3C}, {16, 0x41}, {21, 0x55}, {32, 0x82}, {42, 0xAA}, {63, 0xFF}};
    auto m = makeMachine("vga");
    setMode(0x13);
    pc::pokeb(0xA000, 0, 7);
    for (const auto& c : cases) {
        setDacEntry(7, c.value, 0, c.value);
        EXPECT_EQ(m->screen().at(0, 0), (c.shown << 16) | c.shown) << int(c.value);
    }
    setDacEntry(7, 0x40 | 5, 0, 0);  // only six bits are kept
    EXPECT_EQ(dacEntry(7)[0], 5);
}

TEST(Dac, PixelMaskSelectsTheEntry) {
    auto m = makeMachine("vga");
    setMode(0x13);
    setDacEntry(0x05, 63, 0, 0);
    setDacEntry(0xF5, 0, 63, 0);
    pc::pokeb(0xA000, 0, 0xF5);
    EXPECT_EQ(m->screen().at(0, 0), 0x00FF00u);
    pc::outb(0x3C6, 0x0F);  // DAC pixel mask
    EXPECT_EQ(m->screen().at(0, 0), 0xFF0000u);
}

// EGA colour values rgbRGB: a primary bit gives AAh, a secondary bit 55h.
TEST(EgaColours, PaletteRegistersDriveTheMonitorDirectly) {
    struct Case {
        uint8_t value;
        uint32_t shown;
    };
    const Case cases[] = {
        {0x00, 0x000000}, {0x01, 0x0000AA}, {0x02, 0x00AA00}, {0x04, 0xAA0000}, {0x08, 0x000055}, {0x10, 0x005500},
        {0x20, 0x550000}, {0x14, 0xAA5500}, {0x2B, 0x55AAFF}, {0x3F, 0xFFFFFF}, {0x07, 0xAAAAAA}, {0x38, 0x555555},
    };
    auto m = makeMachine("ega");
    setMode(0x10);
    pc::outw(0x3C4, 0x0802);  // map mask: plane 3, so the pixel is colour 8
    pc::pokeb(0xA000, 0, 0x80);
    for (const auto& c : cases) {
        interrupt(0x10, 0x1000, uint16_t(c.value << 8 | 0x08));  // palette register 8
        EXPECT_EQ(m->screen().at(0, 0), c.shown) << int(c.value);
        EXPECT_EQ(EgaCard::colourOf(c.value), c.shown);
    }
}

TEST(EgaColours, Mode10ShowsTheDefaultPalette) {
    auto m = makeMachine("ega");
    setMode(0x10);
    const auto pixels = randomPixels(640 * 350, 16, 10);
    writePlanar(pixels, 640, 350);
    const uint8_t defaults[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                  0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    Frame f = m->screen();
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 350);
    int wrong = 0;
    for (int i = 0; i < 640 * 350; ++i) {
        const uint8_t v = defaults[pixels[std::size_t(i)]];
        auto ch = [&](int p, int s) { return uint32_t(((v >> p) & 1) * 0xAA + ((v >> s) & 1) * 0x55); };
        wrong += f.at(i % 640, i / 640) != ((ch(2, 5) << 16) | (ch(1, 4) << 8) | ch(0, 3));
    }
    EXPECT_EQ(wrong, 0);
}

TEST(WriteModes, SetResetBitMaskAndLatches) {
    auto m = makeMachine("vga");
    setMode(0x12);
    auto& card = dynamic_cast<VgaCard&>(m->card());
    pc::pokeb(0xA000, 0, 0xF0);  // all planes F0h
    pc::outw(0x3CE, 0x0500);     // set/reset: planes 0 and 2
    pc::outw(0x3CE, 0x0F01);     // enable set/reset on every plane
    pc::outw(0x3CE, 0x3C08);     // bit mask: bits 2-5
    (void)pc::peekb(0xA000, 0);  // load the latches
    pc::pokeb(0xA000, 0, 0x00);
    EXPECT_EQ(card.planeByte(0, 0), 0xFC);
    EXPECT_EQ(card.planeByte(1, 0), 0xC0);
    EXPECT_EQ(card.planeByte(2, 0), 0xFC);
    EXPECT_EQ(card.planeByte(3, 0), 0xC0);
    pc::outw(0x3CE, 0x0001);
    pc::outw(0x3CE, 0xFF08);
    pc::outw(0x3CE, 0x0104);  // read map select: plane 1
    EXPECT_EQ(pc::peekb(0xA000, 0), 0xC0);
}

TEST(TextMode, GeometryFromTheCrtc) {
    auto m = makeMachine("vga");
    Frame f = m->screen();
    EXPECT_FALSE(f.graphics);
    EXPECT_FALSE(m->indexedScreen()) << "text has no colour numbers";
    EXPECT_EQ(f.width, 720);
    EXPECT_EQ(f.height, 400);
    pc::pokew(0xB800, 0, 0x1F41);  // 'A', white on blue
    f = m->screen();
    EXPECT_EQ(f.at(0, 0), rgbOf(0, 0, 42));    // cell background
    EXPECT_EQ(f.at(4, 8), rgbOf(63, 63, 63));  // the character's block
}

}  // namespace
}  // namespace emu::testing
