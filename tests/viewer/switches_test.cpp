// The command tail, case by case: the settings it leaves, or the text it
// prints and the exit it causes.
#include "tests/viewer/viewer_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace viewertest;

std::string untilDollar(const char* text) { return std::string(text, std::string_view(text).find('$')); }

std::vector<uint8_t> pictureFile(int16_t bitsPerPixel) {
    return picture::buildFile(makePicture(16, 4, bitsPerPixel, 2));
}

struct SwitchCase {
    const char* tail;
    int16_t bitsPerPixel;
    int16_t adapterKind;
    uint8_t bankedRows;
    uint8_t keepGraphics;
    int16_t waitSeconds;
    uint16_t keyEndsWait;
    uint8_t fadeWanted;
};

const SwitchCase settingCases[] = {
    {"", 8, -1, 0, 0, -1, 0, 0},
    {" ", 8, -1, 0, 0, -1, 0, 0},
    {" /CGA", 8, 1, 0, 0, -1, 0, 0},
    {" /cga", 8, 1, 0, 0, -1, 0, 0},
    {" /Cga", 8, 1, 0, 0, -1, 0, 0},
    {" /EGA", 8, 3, 0, 0, -1, 0, 0},
    {" /VGA", 8, 9, 0, 0, -1, 0, 0},
    {" /her", 8, 7, 0, 0, -1, 0, 0},
    {" /PAR", 8, 95, 0xFF, 0, -1, 0, 0},
    {" /PAR", 4, 9, 0, 0, -1, 0, 0},
    {" /PAR", 5, 95, 0xFF, 0, -1, 0, 0},
    {" /ATI", 8, 98, 0xFF, 0, -1, 0, 0},
    {" /TRI", 8, 93, 0xFF, 0, -1, 0, 0},
    {" /TNG", 8, 46, 0xFF, 0, -1, 0, 0},
    {" /oak", 8, 83, 0xFF, 0, -1, 0, 0},
    {" /OAK", 1, 9, 0, 0, -1, 0, 0},
    {" /PAR /VGA", 8, 9, 0, 0, -1, 0, 0},
    {" /VGA /PAR", 8, 95, 0xFF, 0, -1, 0, 0},
    {" /ATI /CGA", 8, 1, 0, 0, -1, 0, 0},
    {" /DIS", 8, -1, 0, 0xFF, -1, 0, 0},
    {" /W5", 8, -1, 0, 0, 5, 0, 0},
    {" /W05", 8, -1, 0, 0, 5, 0, 0},
    {" /W123", 8, -1, 0, 0, 12, 0, 0},
    {" /W99", 8, -1, 0, 0, 99, 0, 0},
    {" /W00", 8, -1, 0, 0, 0, 0, 0},
    {" /W1", 8, -1, 0, 0, 1, 0, 0},
    {" /W", 8, -1, 0, 0, -1, 0, 0},
    {" /Wx", 8, -1, 0, 0, -1, 0, 0},
    {" /W07 /Wx", 8, -1, 0, 0, 7, 0, 0},
    {" /W07 /W3", 8, -1, 0, 0, 3, 0, 0},
    {" /W5/KEY", 8, -1, 0, 0, 5, 0, 0},  // the scan resumes at the K
    {" /W05/KEY", 8, -1, 0, 0, 5, 0xFFFF, 0},
    {" /KEY", 8, -1, 0, 0, -1, 0xFFFF, 0},
    {" /FAD", 8, -1, 0, 0, -1, 0, 0xFF},
    {" /FADE", 8, -1, 0, 0, -1, 0, 0xFF},  // past the fourth character is not the switch
    {" /CGA/FAD", 8, 1, 0, 0, -1, 0, 0xFF},
    {" xx/EGAyy", 8, 3, 0, 0, -1, 0, 0},
    {" /w05/key/fad/dis/tng", 8, 46, 0xFF, 0xFF, 5, 0xFFFF, 0xFF},
    {" /CG", 8, -1, 0, 0, -1, 0, 0},      // cut short by the line's end
    {" /?", 8, -1, 0, 0, -1, 0, 0},       // the "?" is skipped with the slash
    {" /XY?", 8, -1, 0, 0, -1, 0, 0},     // the "?" is the fourth character
    {" /\xC3GA", 8, -1, 0, 0, -1, 0, 0},  // bytes of 80h and above are not letters
    {" //VGA", 8, -1, 0, 0, -1, 0, 0},    // the second slash is within the first switch
    {" / VGA", 8, -1, 0, 0, -1, 0, 0},
};

class SettingSwitches : public testing::TestWithParam<SwitchCase> {};

TEST_P(SettingSwitches, LeaveTheirSettings) {
    const SwitchCase& c = GetParam();
    auto machine = makeMachine("vga");
    prepareCall(*machine, pictureFile(c.bitsPerPixel), c.tail);
    parseSwitches();
    const ViewerState& s = viewerState;
    EXPECT_EQ(s.adapterKind, c.adapterKind);
    EXPECT_EQ(s.bankedRows, c.bankedRows);
    EXPECT_EQ(s.keepGraphics, c.keepGraphics);
    EXPECT_EQ(s.waitSeconds, c.waitSeconds);
    EXPECT_EQ(s.keyEndsWait, c.keyEndsWait);
    EXPECT_EQ(s.fadeWanted, c.fadeWanted);
    EXPECT_TRUE(machine->printed().empty());
}

INSTANTIATE_TEST_SUITE_P(Tails, SettingSwitches, testing::ValuesIn(settingCases));

struct ExitCase {
    const char* tail;
    bool help;  // the switch summary before the version notice
};

const ExitCase exitCases[] = {
    {" /VER", false},       {" /ver", false},   {" /VERBOSE", false}, {" /FAD/VER/CGA", false}, {" ?", true},
    {" /CGA /W05 ?", true}, {" abc?def", true}, {"?/VER", true},      {" /VER ?", false},
};

class ExitingSwitches : public testing::TestWithParam<ExitCase> {};

TEST_P(ExitingSwitches, PrintAndEndWithZero) {
    const ExitCase& c = GetParam();
    auto machine = makeMachine("vga");
    prepareCall(*machine, pictureFile(8), c.tail);
    int code = -1;
    try {
        parseSwitches();
    } catch (const emu::ProgramExit& exit) {
        code = exit.code;
    }
    EXPECT_EQ(code, 0);
    const std::string expected = (c.help ? untilDollar(helpText) : "") + untilDollar(versionNotice);
    EXPECT_EQ(machine->printed(), expected);
}

INSTANTIATE_TEST_SUITE_P(Tails, ExitingSwitches, testing::ValuesIn(exitCases));

TEST(SwitchScan, BytesBehindTheLineEndDecideNothing) {
    // Each tail ends within a switch's four characters; behind its carriage
    // return lie a help request and a version switch.
    for (const char* tail : {" /W1", " /CG", " /W", "/FAD", " x/KEY", "/FAD/FAD/FAD", " /W05/KEY/DIS/FAD"}) {
        auto machine = makeMachine("vga");
        prepareCall(*machine, pictureFile(8), tail);
        const uint32_t behind = emu::Machine::pspSegment * 16u + 0x81 + uint32_t(std::strlen(tail)) + 1;
        const char trap[] = "?\?/VER?/VER";
        for (std::size_t i = 0; i + 1 < sizeof trap; ++i) machine->poke(behind + uint32_t(i), uint8_t(trap[i]));
        EXPECT_NO_THROW(parseSwitches()) << tail;
        EXPECT_TRUE(machine->printed().empty()) << tail;
    }
}

TEST(SwitchesInTheRun, VersionEndsTheRunBeforeAnyDisplayChange) {
    auto machine = makeMachine("vga");
    const Outcome run = runFile(*machine, pictureFile(8), " /CGA /VER /W00");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.postCodes, (std::vector<uint8_t>{stepRasterOffset, stepSwitches}));
    EXPECT_FALSE(run.final.graphics);
    EXPECT_EQ(machine->peek(emu::bda::videoMode), 0x03);
}

}  // namespace
