// Round trips: a generated picture, written into a picture file, shown on
// each machine and compared pixel by pixel with its source through the
// palette as the adapter shows it.
#include "tests/viewer/viewer_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace viewertest;

struct RoundTrip {
    const char* name;
    const char* machine;
    const char* tail;
    uint16_t width, height;
    int16_t bitsPerPixel;
    uint16_t compression;
    int16_t bytesPerLine;  // 0: just enough for the width
    Display display;
};

const RoundTrip roundTrips[] = {
    // VGA, 256 colours at 320 by 200.
    {"vga8CodedNarrow", "vga", " /W00", 289, 197, 8, 2, 0, Display::dac},
    {"vga8RawNarrow", "vga", " /W00", 289, 197, 8, 0, 0, Display::dac},
    {"vga8CodedWiderTaller", "vga", " /W00", 400, 260, 8, 2, 0, Display::dac},
    {"vga8RawLongLines", "vga", " /W00", 300, 150, 8, 1, 340, Display::dac},
    {"vga8CodedLongLines", "vga", " /W00", 300, 150, 8, 2, 333, Display::dac},
    {"vga8RawPast64K", "vga", " /W00", 1000, 300, 8, 3, 0, Display::dac},
    {"vga8CodedPast64K", "vga", " /W00", 900, 400, 8, 2, 0, Display::dac},
    // VGA, 16 colours at 640 by 480, and the plane counts below.
    {"vga4Coded", "vga", " /W00", 640, 480, 4, 2, 0, Display::dac},
    {"vga4RawWiderTaller", "vga", " /W00", 700, 500, 4, 0, 0, Display::dac},
    {"vga4RawHalfWidth", "vga", " /W00", 320, 100, 4, 0, 0, Display::dac},
    {"vga3Coded", "vga", " /W00", 333, 211, 3, 2, 0, Display::dac},
    {"vga2Raw", "vga", " /W00", 601, 99, 2, 0, 0, Display::dac},
    {"vga2CodedWider", "vga", " /W00", 1001, 50, 2, 2, 0, Display::dac},
    {"vga1Coded", "vga", " /W00", 640, 480, 1, 2, 0, Display::defaultColours},
    {"vga1RawLongLines", "vga", " /W00", 500, 300, 1, 0, 90, Display::defaultColours},
    {"vgaFadedPicture", "vga", " /W00 /FAD", 289, 197, 8, 2, 0, Display::dac},
    {"vga4Faded", "vga", " /W00 /FAD", 640, 480, 4, 2, 0, Display::dac},
    // EGA, 16 colours at 640 by 350.
    {"ega4Coded", "ega", " /W00", 640, 350, 4, 2, 0, Display::egaBands},
    {"ega3RawTaller", "ega", " /W00", 500, 400, 3, 0, 0, Display::egaBands},
    {"ega2CodedWider", "ega", " /W00", 800, 100, 2, 2, 0, Display::egaBands},
    {"ega1Coded", "ega", " /W00", 640, 350, 1, 2, 0, Display::defaultColours},
    {"vgaAsEga4", "vga", " /EGA /W00", 640, 350, 4, 2, 0, Display::egaBands},
    // CGA at 640 by 200 and Hercules at 720 by 348: white on black.
    {"cga1Coded", "cga", " /W00", 640, 200, 1, 2, 0, Display::monochrome},
    {"cga1RawWiderTaller", "cga", " /W00", 700, 210, 1, 0, 100, Display::monochrome},
    {"vgaAsCga1", "vga", " /CGA /W00", 613, 180, 1, 2, 0, Display::monochrome},
    {"hercules1Coded", "hercules", " /W00", 720, 348, 1, 2, 0, Display::monochrome},
    {"hercules1RawWiderTaller", "hercules", " /W00", 800, 400, 1, 0, 0, Display::monochrome},
    {"hercules1Narrow", "hercules", " /W00", 333, 100, 1, 2, 0, Display::monochrome},
    // The super VGA chips at 640 by 480 with 256 colours.
    {"paradiseCoded", "paradise", " /PAR /W00", 640, 480, 8, 2, 0, Display::dac},
    {"paradiseRawWiderTaller", "paradise", " /PAR /W00", 700, 500, 8, 0, 720, Display::dac},
    {"atiCoded", "ati", " /ATI /W00", 640, 480, 8, 2, 0, Display::dac},
    {"atiRaw", "ati", " /ATI /W00", 640, 480, 8, 0, 0, Display::dac},
    {"tridentCoded", "trident", " /TRI /W00", 640, 480, 8, 2, 0, Display::dac},
    {"tridentRawNarrow", "trident", " /TRI /W00", 289, 197, 8, 0, 0, Display::dac},
    {"tsengCoded", "tseng", " /TNG /W00", 640, 480, 8, 2, 0, Display::dac},
    {"tsengCodedNarrow", "tseng", " /TNG /W00", 289, 197, 8, 2, 0, Display::dac},
    {"oakCoded", "oak", " /OAK /W00", 640, 480, 8, 2, 0, Display::dac},
    {"oakRawWider", "oak", " /OAK /W00", 1024, 300, 8, 0, 0, Display::dac},
    {"paradiseAsVga4", "paradise", " /PAR /W00", 640, 480, 4, 2, 0, Display::dac},
};

class RoundTrips : public testing::TestWithParam<RoundTrip> {};

TEST_P(RoundTrips, ShowTheSourcePixels) {
    const RoundTrip& c = GetParam();
    auto machine = makeMachine(c.machine);
    const picture::Picture p = makePicture(c.width, c.height, c.bitsPerPixel, c.compression, 7, c.bytesPerLine);
    const Outcome run = runFile(*machine, picture::buildFile(p), c.tail);
    ASSERT_EQ(run.exitCode, 0) << run.printed;
    ASSERT_TRUE(run.shown.has_value());
    EXPECT_EQ(compareScreen(*run.shown, p, c.display), "");
}

INSTANTIATE_TEST_SUITE_P(Pictures, RoundTrips, testing::ValuesIn(roundTrips),
                         [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

TEST(RoundTrips, CodedRowsAdvanceByTheCodesTheyConsumed) {
    // Every second row of this 16-colour picture codes to a different length.
    auto machine = makeMachine("vga");
    const picture::Picture p = makePicture(640, 480, 4, 2, 3);
    const Outcome run = runFile(*machine, picture::buildFile(p), " /W00");
    ASSERT_EQ(run.exitCode, 0);
    // The last row's codes: what rowAdvance holds for the last picture row.
    std::size_t lastRowBytes = 0;
    for (const auto& plane : picture::decodedPlanes(p, 479)) lastRowBytes += picture::encodeRuns(plane).size();
    EXPECT_EQ(viewerState.rowAdvance, lastRowBytes);
    EXPECT_EQ(compareScreen(*run.shown, p, Display::dac), "");
}

}  // namespace
