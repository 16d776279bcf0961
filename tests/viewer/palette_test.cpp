// The picture's palette as the EGA's palette registers and the VGA's DAC
// show it: a 16-colour picture with one column per colour.
#include "tests/viewer/trace.h"
#include "tests/viewer/viewer_run.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace viewertest;

struct Swatch {
    uint8_t red, green, blue;
    uint32_t shown;
};

// Sixteen colour columns, 40 pixels wide, colour i in column i.
picture::Picture swatchPicture(const Swatch (&swatches)[16], int16_t bitsPerPixel = 4) {
    picture::Picture p = makePicture(640, 16, bitsPerPixel, 2);
    for (int i = 0; i < 16; ++i) {
        p.palette[i * 3] = swatches[i].red;
        p.palette[i * 3 + 1] = swatches[i].green;
        p.palette[i * 3 + 2] = swatches[i].blue;
    }
    for (uint16_t y = 0; y < p.height; ++y)
        for (uint16_t x = 0; x < p.width; ++x) p.pixels[std::size_t(y) * p.width + x] = uint8_t(x / 40);
    return p;
}

void expectSwatches(const emu::Frame& frame, const Swatch (&swatches)[16]) {
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(frame.at(i * 40 + 20, 8), swatches[i].shown)
            << "colour " << i << " = " << int(swatches[i].red) << ", " << int(swatches[i].green) << ", "
            << int(swatches[i].blue);
}

// Each component falls in one of four bands; the band edges are 51/52,
// 119/120 and 187/188.
const Swatch egaSwatches[16] = {
    {0, 0, 0, 0x000000},   {255, 255, 255, 0xFFFFFF}, {52, 120, 188, 0x55AAFF}, {51, 119, 187, 0x0055AA},
    {40, 0, 0, 0x000000},  {80, 0, 0, 0x550000},      {120, 0, 0, 0xAA0000},    {160, 0, 0, 0xAA0000},
    {192, 0, 0, 0xFF0000}, {224, 0, 0, 0xFF0000},     {0, 52, 0, 0x005500},     {0, 0, 119, 0x000055},
    {0, 187, 0, 0x00AA00}, {0, 0, 188, 0x0000FF},     {120, 52, 255, 0xAA55FF}, {188, 187, 51, 0xFFAA00},
};

// The DAC keeps the top six bits; the monitor shows 6-bit v as (v << 2) | (v >> 4).
const Swatch dacSwatches[16] = {
    {255, 4, 3, 0xFF0400},  {0, 0, 0, 0x000000},       {128, 100, 252, 0x8265FF}, {7, 8, 11, 0x040808},
    {63, 64, 65, 0x3C4141}, {200, 201, 202, 0xCBCBCB}, {1, 2, 3, 0x000000},       {251, 250, 249, 0xFBFBFB},
    {16, 32, 48, 0x102030}, {96, 112, 160, 0x6171A2},  {240, 241, 242, 0xF3F3F3}, {4, 128, 4, 0x048204},
    {60, 0, 60, 0x3C003C},  {12, 13, 14, 0x0C0C0C},    {255, 255, 255, 0xFFFFFF}, {152, 153, 154, 0x9A9A9A},
};

TEST(EgaPalette, SixteenColoursInTheirBands) {
    auto machine = makeMachine("ega");
    const Outcome run = runFile(*machine, picture::buildFile(swatchPicture(egaSwatches)), " /W00 /FAD");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.shown);
    // The EGA path takes the palette itself, fades wanted or not.
    expectSwatches(*run.shown, egaSwatches);
}

TEST(EgaPalette, TheVgaInItsEgaModeTakesTheBandsToo) {
    auto machine = makeMachine("vga");
    const Outcome run = runFile(*machine, picture::buildFile(swatchPicture(egaSwatches)), " /EGA /W00");
    ASSERT_EQ(run.exitCode, 0);
    expectSwatches(*run.shown, egaSwatches);
}

TEST(DacPalette, SixteenColoursThroughTheAttributeRegisters) {
    auto machine = makeMachine("vga");
    const Outcome run = runFile(*machine, picture::buildFile(swatchPicture(dacSwatches)), " /W00");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.modeAtWait, 0x12);
    expectSwatches(*run.shown, dacSwatches);
}

TEST(DacPalette, TwoHundredFiftySixColours) {
    auto machine = makeMachine("vga");
    picture::Picture p = makePicture(256, 4, 8, 2);
    for (uint16_t x = 0; x < 256; ++x)
        for (uint16_t y = 0; y < 4; ++y) p.pixels[std::size_t(y) * 256 + x] = uint8_t(x);
    const Outcome run = runFile(*machine, picture::buildFile(p), " /W00");
    ASSERT_EQ(run.exitCode, 0);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(run.shown->at(i, 1), shownColour(p, Display::dac, uint8_t(i))) << "colour " << i;
}

TEST(DacPalette, OnlyTheFirstSixteenEntriesReachSixteenColours) {
    // Entries 16 and up differ between the two pictures; the screens must not.
    auto machine = makeMachine("vga");
    picture::Picture a = swatchPicture(dacSwatches);
    picture::Picture b = a;
    for (std::size_t i = 48; i < 768; ++i) b.palette[i] = uint8_t(~a.palette[i]);
    const Outcome first = runFile(*machine, picture::buildFile(a), " /W00");
    const Outcome second = runFile(*machine, picture::buildFile(b), " /W00");
    EXPECT_EQ(first.shown->pixels, second.shown->pixels);
}

TEST(DacPalette, OnePlaneShowsTheModesOwnColours) {
    auto machine = makeMachine("vga");
    picture::Picture p = makePicture(640, 16, 1, 2);
    p.palette.fill(0x40);  // would be a dim grey if it were loaded
    const Outcome run = runFile(*machine, picture::buildFile(p), " /W00");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(compareScreen(*run.shown, p, Display::defaultColours), "");
}

}  // namespace

namespace {

using namespace viewertest;

TEST(DacLoad, WaitsOutTheRetraceThenWritesEveryEntryWithItsIndex) {
    auto machine = makeMachine("vga");
    const picture::Picture p = makePicture(16, 4, 8, 2, 21);
    RunHooks hooks;
    hooks.beforeRun = [](emu::Machine& m) { m.setTracing(true); };
    runFile(*machine, picture::buildFile(p), " /W00", hooks);
    const auto setup = duringStep(machine->trace(), stepModeSet);
    // The mode set, then the retrace wait with interrupts disabled.
    auto at = std::find_if(setup.begin(), setup.end(),
                           [](const emu::TraceEntry& e) { return e.kind == Kind::disableInterrupts; });
    ASSERT_NE(at, setup.end());
    ++at;
    ASSERT_EQ(*at, portIn(0x3CC, at->value, false));
    const uint16_t status = (at->value & 1) ? 0x3DA : 0x3BA;
    while ((++at)->kind == Kind::portRead) {
        ASSERT_EQ(at->number, status);
        ASSERT_FALSE(at->interruptsEnabled);
    }
    EXPECT_EQ((at - 1)->value & 0x08, 0) << "the wait ends on a status without retrace";
    ASSERT_EQ(*at++, sti());
    ASSERT_EQ(*at++, portOut(0x3C6, 0xFF));
    std::vector<emu::TraceEntry> expected;
    for (int i = 0; i < 256; ++i) {
        expected.push_back(portOut(0x3C8, uint16_t(i)));
        for (int c = 0; c < 3; ++c)
            expected.push_back(portOut(0x3C9, uint16_t(p.palette[std::size_t(i) * 3 + c] >> 2)));
    }
    EXPECT_EQ(std::vector<emu::TraceEntry>(at, setup.end()), expected);
}

TEST(DacLoad, FadesWantedLoadBlackAndTheVgaPathStillMapsTheAttributes) {
    auto machine = makeMachine("vga");
    RunHooks hooks;
    hooks.beforeRun = [](emu::Machine& m) { m.setTracing(true); };
    runFile(*machine, picture::buildFile(makePicture(16, 4, 4, 2, 21)), " /W00 /FAD", hooks);
    std::vector<emu::TraceEntry> calls;
    for (const auto& e : duringStep(machine->trace(), stepModeSet))
        if (e.kind == Kind::interrupt) calls.push_back(e);
    ASSERT_EQ(calls.size(), 33u);
    EXPECT_EQ(calls[0].value, 0x0012);
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(calls[std::size_t(i)].value, 0x1010);
    for (int i = 17; i <= 32; ++i) EXPECT_EQ(calls[std::size_t(i)].value, 0x1000);
}

}  // namespace
