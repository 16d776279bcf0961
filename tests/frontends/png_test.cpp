// PNG output against netpbm's decoder: every pixel back as it was written,
// in the fewest bits a pixel for the colours on the screen, rows of odd
// widths included, and in truecolour past 256 colours (which no PC mode
// shows); from colour numbers, the same file as from their colours.
#include "tests/frontends/fixtures.h"
#include "tests/frontends/process.h"

#include "frontends/png_output.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace picshow::testing {
namespace {

struct PngCase {
    uint32_t colours;
    int width, height;
    int bitDepth;    // IHDR byte 24
    int colourType;  // IHDR byte 25: 3 indexed, 2 truecolour
};

void PrintTo(const PngCase& c, std::ostream* os) { *os << c.colours << " colours " << c.width << "x" << c.height; }

class PngFile : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngFile, DecodesToThePixelsWritten) {
    const PngCase& c = GetParam();
    std::vector<uint32_t> pixels(std::size_t(c.width) * std::size_t(c.height));
    // Colour n is spread over all three components; every colour appears.
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t n = uint32_t((i * 7 + i / std::size_t(c.width)) % c.colours);
        pixels[i] = (n * 37 % 256) << 16 | (n * 11 % 256) << 8 | ((255 - n % 256) ^ (n / 256 * 0x55));
    }
    const std::string dir = temporaryDirectory();
    const std::string file = dir + "/out.png";
    std::string error;
    ASSERT_TRUE(writePng(file, c.width, c.height, pixels, error)) << error;
    const auto png = readBytes(file);
    const auto image = decodePng(file);
    std::filesystem::remove_all(dir);
    ASSERT_GT(png.size(), 25u);
    EXPECT_EQ(png[24], c.bitDepth);
    EXPECT_EQ(png[25], c.colourType);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, c.width);
    ASSERT_EQ(image->height, c.height);
    EXPECT_TRUE(image->pixels == pixels);
}

INSTANTIATE_TEST_SUITE_P(Colours, PngFile,
                         ::testing::Values(PngCase{1, 9, 3, 1, 3}, PngCase{2, 37, 11, 1, 3}, PngCase{3, 37, 11, 2, 3},
                                           PngCase{4, 5, 7, 2, 3}, PngCase{5, 37, 11, 4, 3}, PngCase{16, 13, 5, 4, 3},
                                           PngCase{17, 37, 11, 8, 3}, PngCase{256, 320, 200, 8, 3},
                                           PngCase{257, 37, 11, 8, 2}));

// From colour numbers, the file is the one their colours give, byte for
// byte: numbers that show one colour share its palette entry, and numbers
// that no pixel takes take none.
struct NumbersCase {
    uint32_t numbers;  // numbers on the screen, spread over 0-255
    uint32_t colours;  // colours they show
    int width, height;
};

void PrintTo(const NumbersCase& c, std::ostream* os) {
    *os << c.numbers << " numbers in " << c.colours << " colours " << c.width << "x" << c.height;
}

class PngFromNumbers : public ::testing::TestWithParam<NumbersCase> {};

TEST_P(PngFromNumbers, IsTheFileOfTheirColours) {
    const NumbersCase& c = GetParam();
    emu::IndexedFrame frame{.width = c.width, .height = c.height, .numbers = {}, .colours = {}};
    const uint32_t step = 256 / c.numbers;
    for (uint32_t n = 0; n < 256; ++n) {
        const uint32_t colour = (n / step) % c.colours;
        frame.colours[n] = 0xFF000000u | (colour * 53 % 256) << 16 | (colour * 17 % 256) << 8 | (255 - colour);
    }
    for (std::size_t i = 0; i < std::size_t(c.width) * std::size_t(c.height); ++i)
        frame.numbers.push_back(uint8_t((i * 5 + i / std::size_t(c.width)) % c.numbers * step));
    std::vector<uint32_t> pixels = frame.expanded().pixels;
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;

    const std::string dir = temporaryDirectory();
    std::string error;
    ASSERT_TRUE(writePng(dir + "/numbers.png", frame, error)) << error;
    ASSERT_TRUE(writePng(dir + "/colours.png", c.width, c.height, pixels, error)) << error;
    const auto image = decodePng(dir + "/numbers.png");
    EXPECT_TRUE(readBytes(dir + "/numbers.png") == readBytes(dir + "/colours.png"));
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->pixels == pixels);
}

INSTANTIATE_TEST_SUITE_P(Numbers, PngFromNumbers,
                         ::testing::Values(NumbersCase{1, 1, 9, 3}, NumbersCase{4, 2, 37, 11}, NumbersCase{8, 3, 5, 7},
                                           NumbersCase{32, 16, 13, 5}, NumbersCase{64, 17, 37, 11},
                                           NumbersCase{256, 200, 320, 200}, NumbersCase{256, 256, 37, 11}));

TEST(PngFileErrors, AScreenWithoutPixelsIsAnErrorAndWritesNothing) {
    const std::string dir = temporaryDirectory();
    std::string error;
    EXPECT_FALSE(writePng(dir + "/out.png", 0, 0, {}, error));
    EXPECT_NE(error.find("no picture"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(writePng(dir + "/out.png", emu::IndexedFrame{}, error));
    EXPECT_NE(error.find("no picture"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.png"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace picshow::testing
