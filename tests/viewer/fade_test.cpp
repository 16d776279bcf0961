// Fades, sampled on the screen at the start of every fade step: the levels
// the DAC went through, and which entries a fade touches.
#include "viewer/platform/pc.h"
#include "tests/viewer/viewer_run.h"

#include <gtest/gtest.h>

namespace {

using namespace viewertest;

// One component's 8-bit palette byte at fade level L, as the monitor shows it.
uint32_t levelShown(uint8_t paletteByte, int level) {
    const int value = paletteByte - level;
    return dacLevel(uint32_t(value < 0 ? 0 : value) >> 2);
}

uint32_t colourAt(const picture::Picture& p, uint8_t index, int level) {
    const uint8_t* c = &p.palette[std::size_t(index) * 3];
    return levelShown(c[0], level) << 16 | levelShown(c[1], level) << 8 | levelShown(c[2], level);
}

struct Samples {
    std::vector<uint32_t> fadeIn, fadeOut;  // probe colour at each fade step's start
    uint32_t beforeFadeIn = 0, atWait = 0, afterFadeOut = 0;
};

// The probe pixel's colour at every retrace wait, split by the step that runs.
Samples sampleFades(emu::Machine& machine, const std::vector<uint8_t>& file, const std::string& tail, int x, int y,
                    int* exitCode = nullptr) {
    Samples samples;
    int step = 0;
    RunHooks hooks;
    hooks.onStep = [&](uint8_t code, emu::Machine& m) {
        step = code;
        const uint32_t colour = m.screen().at(x, y);
        if (code == stepFadeIn) samples.beforeFadeIn = colour;
        if (code == stepWait) samples.atWait = colour;
        if (code == stepTextMode) samples.afterFadeOut = colour;
    };
    hooks.onRetraceWait = [&](emu::Machine& m) {
        const uint32_t colour = m.screen().at(x, y);
        if (step == stepFadeIn) samples.fadeIn.push_back(colour);
        if (step == stepFadeOut) samples.fadeOut.push_back(colour);
    };
    const Outcome run = runFile(machine, file, tail, hooks);
    if (exitCode) *exitCode = run.exitCode;
    return samples;
}

picture::Picture probePicture(int16_t bitsPerPixel, uint8_t red, uint8_t green, uint8_t blue) {
    picture::Picture p = makePicture(64, 8, bitsPerPixel, 2);
    std::fill(p.pixels.begin(), p.pixels.end(), uint8_t(1));
    p.palette[3] = red;
    p.palette[4] = green;
    p.palette[5] = blue;
    return p;
}

struct FadeCase {
    const char* machine;
    const char* tail;
    int16_t bitsPerPixel;
};

const FadeCase fadeCases[] = {
    {"vga", " /FAD /W00", 8},           {"vga", " /FAD /W00", 4},        {"vga", " /FAD /W00", 2},
    {"paradise", " /PAR /FAD /W00", 8}, {"tseng", " /TNG /FAD /W00", 8},
};

class Fades : public testing::TestWithParam<FadeCase> {};

TEST_P(Fades, StepThroughEveryLevelInBothDirections) {
    const FadeCase& c = GetParam();
    auto machine = makeMachine(c.machine);
    const picture::Picture p = probePicture(c.bitsPerPixel, 255, 100, 3);
    int exitCode = -1;
    const Samples s = sampleFades(*machine, picture::buildFile(p), c.tail, 10, 4, &exitCode);
    EXPECT_EQ(exitCode, 0);
    // The rows are drawn on black.
    EXPECT_EQ(s.beforeFadeIn, 0u);
    // Fade in: step k shows level 255 - k; each step's start shows the step before.
    ASSERT_EQ(s.fadeIn.size(), 256u);
    EXPECT_EQ(s.fadeIn[0], 0u);
    for (int k = 1; k < 256; ++k) ASSERT_EQ(s.fadeIn[k], colourAt(p, 1, 256 - k)) << "fade in, step " << k;
    EXPECT_EQ(s.atWait, colourAt(p, 1, 0));
    EXPECT_EQ(s.atWait, shownColour(p, Display::dac, 1));
    // Fade out: step k shows level k.
    ASSERT_EQ(s.fadeOut.size(), 256u);
    EXPECT_EQ(s.fadeOut[0], colourAt(p, 1, 0));
    for (int k = 1; k < 256; ++k) ASSERT_EQ(s.fadeOut[k], colourAt(p, 1, k - 1)) << "fade out, step " << k;
    EXPECT_EQ(s.afterFadeOut, 0u);
}

INSTANTIATE_TEST_SUITE_P(Machines, Fades, testing::ValuesIn(fadeCases));

TEST(Fades, ComponentsLeaveBlackByBrightnessAndNeverOvershoot) {
    auto machine = makeMachine("vga");
    const picture::Picture p = probePicture(8, 255, 100, 0);
    const Samples s = sampleFades(*machine, picture::buildFile(p), " /FAD /W00", 10, 4);
    ASSERT_EQ(s.fadeIn.size(), 256u);
    // fadeIn[k] holds step k - 1, which shows level 256 - k.
    auto red = [&](int step) { return s.fadeIn[step + 1] >> 16 & 0xFF; };
    auto green = [&](int step) { return s.fadeIn[step + 1] >> 8 & 0xFF; };
    EXPECT_EQ(red(0), 0u);
    EXPECT_EQ(red(4), dacLevel(1));
    EXPECT_EQ(green(158), 0u);
    EXPECT_EQ(s.atWait >> 16 & 0xFF, dacLevel(63));
    EXPECT_EQ(s.atWait >> 8 & 0xFF, dacLevel(25));
    for (int step = 0; step < 254; ++step) {
        ASSERT_LE(red(step), dacLevel(63));
        ASSERT_LE(green(step), dacLevel(25));
        ASSERT_LE(red(step), red(step + 1));
    }
}

struct NoFadeCase {
    const char* machine;
    const char* tail;
    int16_t bitsPerPixel;
};

const NoFadeCase noFadeCases[] = {
    {"ega", " /FAD /W00", 4}, {"vga", " /EGA /FAD /W00", 4}, {"vga", " /FAD /W00", 1},
    {"cga", " /FAD /W00", 1}, {"hercules", " /FAD /W00", 1},
};

class NoFades : public testing::TestWithParam<NoFadeCase> {};

TEST_P(NoFades, ShowThePictureAtOnce) {
    const NoFadeCase& c = GetParam();
    auto machine = makeMachine(c.machine);
    const picture::Picture p = probePicture(c.bitsPerPixel, 255, 255, 255);
    const Samples s = sampleFades(*machine, picture::buildFile(p), c.tail, 10, 4);
    EXPECT_TRUE(s.fadeIn.empty());
    EXPECT_TRUE(s.fadeOut.empty());
    EXPECT_NE(s.beforeFadeIn, 0u);
    EXPECT_EQ(s.beforeFadeIn, s.atWait);
}

INSTANTIATE_TEST_SUITE_P(Adapters, NoFades, testing::ValuesIn(noFadeCases));

// Reads DAC entries through the read index and the data port.
std::vector<uint8_t> readDac(emu::Machine& machine) {
    machine.makeActive();
    std::vector<uint8_t> dac;
    pc::outb(0x3C7, 0);
    for (int i = 0; i < 768; ++i) dac.push_back(pc::inb(0x3C9));
    return dac;
}

TEST(Fades, SixteenColoursLeaveTheOtherDacEntriesAlone) {
    auto machine = makeMachine("vga");
    const picture::Picture p = probePicture(4, 200, 100, 50);
    std::vector<uint8_t> plain, faded;
    RunHooks hooks;
    hooks.afterRun = [&](emu::Machine& m) { plain = readDac(m); };
    runFile(*machine, picture::buildFile(p), " /DIS /W00", hooks);
    hooks.afterRun = [&](emu::Machine& m) { faded = readDac(m); };
    runFile(*machine, picture::buildFile(p), " /DIS /W00 /FAD", hooks);
    ASSERT_EQ(plain.size(), 768u);
    for (int i = 0; i < 48; ++i) EXPECT_EQ(faded[i], 0) << "entry " << i / 3 << " is black after the fade out";
    for (int i = 48; i < 768; ++i) ASSERT_EQ(faded[i], plain[i]) << "entry " << i / 3;
}

}  // namespace
