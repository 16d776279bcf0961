// Pictures no valid file holds: truncated rasters, no rows, empty rows, a run
// of none, odd bit counts. The viewer must stay inside the picture's bytes
// and inside the rows it draws.
#include "tests/viewer/viewer_run.h"

#include <gtest/gtest.h>

namespace {

using namespace viewertest;

// Memory right behind the loaded image holds what would draw colour 0x77
// stripes if the decoder read on past the picture's last byte.
void poisonBehindImage(emu::Machine& machine) {
    const uint32_t end = emu::Machine::programSegment * 16u + machine.imageBytes();
    for (uint32_t i = 0; i < 0x20000; i += 2) {
        machine.poke(end + i, 0xFF);      // a run of 63 ...
        machine.poke(end + i + 1, 0x77);  // ... of colour 77h
    }
}

// Runs, single bytes and high values in every row, so that a row drawn from
// the wrong place in the raster shows.
picture::Picture mixedPicture(uint16_t width, uint16_t height, int16_t bitsPerPixel, uint16_t compression) {
    return makePicture(width, height, bitsPerPixel, compression, 11);
}

// The picture as far as its rows are complete, colour 0 below.
picture::Picture firstRows(const picture::Picture& p, uint16_t rows) {
    picture::Picture q = p;
    q.height = rows;
    q.pixels.resize(std::size_t(p.width) * rows);
    return q;
}

struct TruncationCase {
    const char* machine;
    const char* tail;
    int16_t bitsPerPixel;
    uint16_t compression;
    Display display;
};

const TruncationCase truncations[] = {
    {"vga", " /W00", 8, 2, Display::dac},           {"vga", " /W00", 8, 0, Display::dac},
    {"vga", " /W00", 4, 2, Display::dac},           {"vga", " /W00", 4, 0, Display::dac},
    {"paradise", " /PAR /W00", 8, 2, Display::dac}, {"oak", " /OAK /W00", 8, 0, Display::dac},
};

class Truncated : public testing::TestWithParam<TruncationCase> {};

TEST_P(Truncated, DrawsTheCompleteRowsAndReadsNothingBeyond) {
    const TruncationCase& c = GetParam();
    auto machine = makeMachine(c.machine);
    const picture::Picture p = mixedPicture(320, 200, c.bitsPerPixel, c.compression);
    // Cut the raster right after the rows up to row 60.
    std::size_t cut = 0;
    for (unsigned row = 0; row < 60; ++row)
        for (const auto& plane : picture::decodedPlanes(p, row))
            cut += c.compression == 2 ? picture::encodeRuns(plane).size() : plane.size();
    auto file = picture::buildFile(p);
    file.resize(picture::headerBytes + picture::rasterStart + cut);
    RunHooks hooks;
    hooks.beforeRun = poisonBehindImage;
    const Outcome run = runFile(*machine, file, c.tail, hooks);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.shown);
    EXPECT_EQ(compareScreen(*run.shown, firstRows(p, 60), c.display), "");
}

INSTANTIATE_TEST_SUITE_P(Pictures, Truncated, testing::ValuesIn(truncations));

TEST(Truncated, AFileEndingBeforeTheRasterDrawsNothing) {
    auto machine = makeMachine("vga");
    const picture::Picture p = mixedPicture(320, 200, 8, 2);
    auto file = picture::buildFile(p);
    file.resize(picture::headerBytes + 0x2000);
    RunHooks hooks;
    hooks.beforeRun = poisonBehindImage;
    const Outcome run = runFile(*machine, file, " /W00", hooks);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(compareScreen(*run.shown, firstRows(p, 0), Display::dac), "");
}

TEST(Truncated, ARowCutInsideARunStopsThere) {
    // The last byte of the file is a run code without its value byte.
    auto machine = makeMachine("vga");
    picture::Picture p = mixedPicture(64, 2, 8, 2);
    std::fill(p.pixels.begin(), p.pixels.end(), uint8_t(9));
    std::vector<uint8_t> raster = {0xE0, 9, 0xE0, 9, 0xE0};  // row 0, then half of row 1's first code
    RunHooks hooks;
    hooks.beforeRun = poisonBehindImage;
    const Outcome run = runFile(*machine, picture::buildFileWithRaster(p, raster), " /W00", hooks);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(compareScreen(*run.shown, firstRows(p, 1), Display::dac), "");
}

TEST(Truncated, ACodedRowNeverWrapsToTheSegmentsStart) {
    // One endless coded row of runs of none: its codes fill the first 64 KB
    // up to the segment's end. Read on from offset 0, the decoder would meet
    // the jump and the descriptor at the image's start and draw them.
    auto machine = makeMachine("vga");
    picture::Picture p = mixedPicture(320, 2, 8, 2);
    p.bytesPerLine = 32767;
    std::vector<uint8_t> raster;
    while (raster.size() < 0x10000 - picture::rasterStart + 4000) {
        raster.push_back(0xC0);
        raster.push_back(0x00);
    }
    auto file = picture::buildFileWithRaster(p, raster);
    RunHooks hooks;
    hooks.beforeRun = poisonBehindImage;
    const Outcome run = runFile(*machine, file, " /W00", hooks);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(compareScreen(*run.shown, firstRows(p, 0), Display::dac), "");
}

TEST(NoRows, HeightZeroDrawsNothingAndReadsNothing) {
    auto machine = makeMachine("vga");
    picture::Picture p = mixedPicture(320, 200, 8, 2);
    auto file = picture::buildFile(p);
    file[picture::headerBytes + 0x0D] = 0;
    file[picture::headerBytes + 0x0E] = 0;
    RunHooks hooks;
    hooks.beforeRun = poisonBehindImage;
    const Outcome run = runFile(*machine, file, " /W00", hooks);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(viewerState.currentRow, 0);
    EXPECT_EQ(compareScreen(*run.shown, firstRows(p, 0), Display::dac), "");
}

TEST(RunOfNone, ConsumesItsValueByteAndStoresNothing) {
    auto machine = makeMachine("vga");
    picture::Picture p = mixedPicture(8, 2, 8, 2);
    const uint8_t row0[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t row1[] = {9, 9, 9, 9, 9, 9, 9, 9};
    std::copy(row0, row0 + 8, p.pixels.begin());
    std::copy(row1, row1 + 8, p.pixels.begin() + 8);
    // Row 0: 1 2 3, a run of none (of 0x55), 4 to 8. Row 1: a run of none, then 8 nines.
    const std::vector<uint8_t> raster = {1, 2, 3, 0xC0, 0x55, 4, 5, 6, 7, 8, 0xC0, 0x33, 0xC8, 9};
    const Outcome run = runFile(*machine, picture::buildFileWithRaster(p, raster), " /W00");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(compareScreen(*run.shown, p, Display::dac), "");
    EXPECT_EQ(viewerState.rowAdvance, 4);
}

TEST(RunOfNone, ARunPastThePlaneEndIsCutAndTheNextRowStartsWithTheNextCode) {
    auto machine = makeMachine("vga");
    picture::Picture p = mixedPicture(8, 2, 8, 2);
    std::fill(p.pixels.begin(), p.pixels.begin() + 8, uint8_t(4));
    std::fill(p.pixels.begin() + 8, p.pixels.end(), uint8_t(6));
    const std::vector<uint8_t> raster = {0xC5, 4, 0xC9, 4, 0xC8, 6};  // 5 + 9 fours for an 8-byte row
    const Outcome run = runFile(*machine, picture::buildFileWithRaster(p, raster), " /W00");
    EXPECT_EQ(compareScreen(*run.shown, p, Display::dac), "");
}

struct EmptyRowCase {
    const char* name;
    uint16_t width;
    int16_t bytesPerLine;
    int16_t bitsPerPixel;
    uint16_t compression;
};

const EmptyRowCase emptyRows[] = {
    {"codedWidthZero8", 0, 0, 8, 2},     {"rawWidthZero8", 0, 0, 8, 0},       {"codedWidthZero4", 0, 0, 4, 2},
    {"rawWidthZero4", 0, 0, 4, 0},       {"codedNegativeLine", 16, -5, 8, 2}, {"rawNegativeLine", 16, -5, 8, 0},
    {"rawNegativeLine1", 16, -80, 1, 0},
};

class EmptyRows : public testing::TestWithParam<EmptyRowCase> {};

TEST_P(EmptyRows, StoreNothingOutsideTheirRow) {
    const EmptyRowCase& c = GetParam();
    auto machine = makeMachine("vga");
    // The raster: bytes that would paint colour 3 wherever they were stored.
    picture::Picture p = mixedPicture(8, 100, 8, 2);
    const std::vector<uint8_t> raster(20000, 0x03);
    auto file = picture::buildFileWithRaster(p, raster);
    auto putWord = [&](std::size_t at, uint16_t v) {
        file[picture::headerBytes + at] = uint8_t(v);
        file[picture::headerBytes + at + 1] = uint8_t(v >> 8);
    };
    putWord(0x0B, c.width);
    putWord(0x0F, uint16_t(c.bytesPerLine));
    putWord(0x11, uint16_t(c.bitsPerPixel));
    putWord(0x13, c.compression);
    RunHooks hooks;
    hooks.beforeRun = poisonBehindImage;
    const Outcome run = runFile(*machine, file, " /W00", hooks);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.shown);
    const uint32_t background = run.shown->at(run.shown->width - 1, run.shown->height - 1);
    for (uint32_t pixel : run.shown->pixels) ASSERT_EQ(pixel, background);
}

INSTANTIATE_TEST_SUITE_P(Pictures, EmptyRows, testing::ValuesIn(emptyRows),
                         [](const testing::TestParamInfo<EmptyRowCase>& info) { return std::string(info.param.name); });

TEST(OddBitCounts, AboveEightIsOneBytePerPixelAndFadesAtMost256Entries) {
    for (int16_t bits : {5, 7, 9, 16, 0x7FFF}) {
        auto machine = makeMachine("vga");
        picture::Picture p = makePicture(200, 100, 8, 2, 5);
        // The colours such a picture can name: the fades cover 2 to the power
        // bits entries, all 256 from 8 bits on.
        if (bits < 8)
            for (auto& pixel : p.pixels) pixel = uint8_t(pixel & ((1 << bits) - 1));
        auto file = picture::buildFile(p);
        file[picture::headerBytes + 0x11] = uint8_t(bits);
        file[picture::headerBytes + 0x12] = uint8_t(bits >> 8);
        const Outcome run = runFile(*machine, file, " /W00 /FAD");
        EXPECT_EQ(run.exitCode, 0) << bits;
        EXPECT_EQ(compareScreen(*run.shown, p, Display::dac), "") << bits;
    }
}

TEST(OddBitCounts, NoPlanesAtAllAreRefused) {
    for (int16_t bits : {0, -1, -8}) {
        auto machine = makeMachine("vga");
        auto p = makePicture(16, 4, 1, 2);
        p.bitsPerPixel = bits;
        const Outcome run = runFile(*machine, picture::buildFile(p), " /W00 /FAD");
        EXPECT_EQ(run.exitCode, 2) << bits;
        EXPECT_EQ(run.printed, "Inappropriate video card.\r\n");
    }
}

}  // namespace
