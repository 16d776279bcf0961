// Display modes: which pictures each adapter takes, the mode it sets, the
// screen geometry and the row address table.
#include "tests/common/hercules_crtc.h"
#include "tests/viewer/trace.h"
#include "tests/viewer/viewer_run.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace viewertest;

struct ModeCase {
    const char* machine;
    const char* tail;
    int16_t bitsPerPixel;
    int16_t mode;  // BIOS mode byte as the wait begins; -1: not set through the BIOS
    uint16_t width;
    int16_t rows;
    int16_t rowBytes;
    uint16_t segment;
    std::vector<std::pair<int, uint16_t>> plainEntries;
};

const ModeCase modeCases[] = {
    {"cga", " /W00", 1, 0x06, 640, 200, 80, 0xB800, {{0, 0}, {1, 0x2000}, {2, 80}, {3, 0x2050}, {199, 0x3EF0}}},
    {"vga", " /CGA /W00", 1, 0x06, 640, 200, 80, 0xB800, {{0, 0}, {1, 0x2000}, {2, 80}, {199, 0x3EF0}}},
    {"ega", " /W00", 4, 0x10, 640, 350, 80, 0xA000, {{0, 0}, {1, 80}, {349, 0x6D10}}},
    {"vga", " /EGA /W00", 2, 0x10, 640, 350, 80, 0xA000, {{349, 0x6D10}}},
    {"vga", " /W00", 4, 0x12, 640, 480, 80, 0xA000, {{0, 0}, {1, 80}, {479, 0x95B0}}},
    {"vga", " /W00", 3, 0x12, 640, 480, 80, 0xA000, {{479, 0x95B0}}},
    {"vga", " /W00", 1, 0x12, 640, 480, 80, 0xA000, {{479, 0x95B0}}},
    {"vga", " /W00", 8, 0x13, 320, 200, 320, 0xA000, {{0, 0}, {1, 320}, {199, 0xF8C0}}},
    {"vga", " /W00", 5, 0x13, 320, 200, 320, 0xA000, {{199, 0xF8C0}}},
    {"vga", " /PAR /VGA /W00", 8, 0x13, 320, 200, 320, 0xA000, {{199, 0xF8C0}}},
    {"hercules",
     " /W00",
     1,
     -1,
     720,
     348,
     90,
     0xB000,
     {{0, 0}, {1, 0x2000}, {2, 0x4000}, {3, 0x6000}, {4, 90}, {347, 0x7E3C}}},
};

class Modes : public testing::TestWithParam<ModeCase> {};

TEST_P(Modes, SetTheModeTheGeometryAndThePlainRowTable) {
    const ModeCase& c = GetParam();
    auto machine = makeMachine(c.machine);
    const Outcome run = runFile(*machine, picture::buildFile(makePicture(32, 8, c.bitsPerPixel, 2)), c.tail);
    ASSERT_EQ(run.exitCode, 0) << run.printed;
    if (c.mode >= 0) {
        EXPECT_EQ(run.modeAtWait, c.mode);
    }
    const ViewerState& s = viewerState;
    EXPECT_EQ(s.screenWidth, c.width);
    EXPECT_EQ(s.screenRows, c.rows);
    EXPECT_EQ(s.screenRowBytes, c.rowBytes);
    EXPECT_EQ(s.videoSegment, c.segment);
    EXPECT_EQ(s.bankedRows, 0);
    for (auto [row, offset] : c.plainEntries) EXPECT_EQ(s.rowTable.plain[row], offset) << "row " << row;
    // Entries past the screen's last row are not written.
    for (int row = c.rows; row < 960; ++row) ASSERT_EQ(s.rowTable.plain[row], 0) << "row " << row;
    ASSERT_TRUE(run.shown.has_value());
    EXPECT_TRUE(run.shown->graphics);
    EXPECT_EQ(run.shown->width, c.width);
    EXPECT_EQ(run.shown->height, c.rows);
    // Text mode is back at the exit.
    EXPECT_FALSE(run.final.graphics);
}

INSTANTIATE_TEST_SUITE_P(Adapters, Modes, testing::ValuesIn(modeCases));

struct RefusalCase {
    const char* machine;
    const char* tail;
    int16_t bitsPerPixel;
};

const RefusalCase refusalCases[] = {
    {"vga", " /CGA", 8}, {"vga", " /CGA", 4}, {"vga", " /HER", 4}, {"vga", " /HER", 8},  {"vga", " /EGA", 8},
    {"vga", " /EGA", 5}, {"ega", "", 8},      {"vga", "", 0},      {"vga", " /PAR", -2},
};

class Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, LeaveTheTextScreenAndEndWithCodeTwo) {
    const RefusalCase& c = GetParam();
    auto machine = makeMachine(c.machine);
    auto p = makePicture(8, 2, 1, 2);
    p.bitsPerPixel = c.bitsPerPixel;
    const Outcome run = runFile(*machine, picture::buildFile(p), c.tail);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.printed, "Inappropriate video card.\r\n");
    EXPECT_EQ(run.postCodes, (std::vector<uint8_t>{stepRasterOffset, stepSwitches, stepDetection, stepModeSet}));
    EXPECT_FALSE(run.final.graphics);
    EXPECT_EQ(machine->peek(emu::bda::videoMode), 0x03);
    EXPECT_EQ(viewerState.screenRows, 0);
    EXPECT_EQ(viewerState.rowTable.plain[1], 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, Refusals, testing::ValuesIn(refusalCases));

TEST(Refusals, ProgramNothingBeforeTheMessage) {
    auto machine = makeMachine("vga");
    RunHooks hooks;
    hooks.beforeRun = [](emu::Machine& m) { m.setTracing(true); };
    runFile(*machine, picture::buildFile(makePicture(8, 2, 8, 2)), " /HER", hooks);
    const auto step = duringStep(machine->trace(), stepModeSet);
    ASSERT_EQ(step.size(), 2u);
    EXPECT_EQ(step[0], (emu::TraceEntry{Kind::interrupt, 0x21, 0x0900, true}));
    EXPECT_EQ(step[1], (emu::TraceEntry{Kind::interrupt, 0x21, 0x4C02, true}));
}

TEST(HerculesProgramming, RunsWithInterruptsDisabledFromTheFirstCrtcWrite) {
    auto machine = makeMachine("hercules");
    RunHooks hooks;
    hooks.beforeRun = [](emu::Machine& m) { m.setTracing(true); };
    const Outcome run = runFile(*machine, picture::buildFile(makePicture(8, 2, 1, 2)), " /W00", hooks);
    EXPECT_EQ(run.exitCode, 0);
    std::vector<emu::TraceEntry> expected = {portOut(0x3BF, 0x01), portOut(0x3B8, 0x02), cli()};
    for (uint16_t i = 0; i < 12; ++i) {
        expected.push_back(portOut(0x3B4, i, false));
        expected.push_back(portOut(0x3B5, testdata::herculesGraphicsCrtc[i], false));
    }
    expected.push_back(portOut(0x3B8, 0x0A, false));
    expected.push_back(sti());
    EXPECT_EQ(duringStep(machine->trace(), stepModeSet), expected);

    const auto restore = duringStep(machine->trace(), stepTextMode);
    std::vector<emu::TraceEntry> textCrtc;
    for (uint16_t i = 0; i < 12; ++i) {
        textCrtc.push_back(portOut(0x3B4, i, false));
        textCrtc.push_back(portOut(0x3B5, testdata::herculesTextCrtc[i], false));
    }
    EXPECT_EQ(writesTo(restore, 0x3B4, 0x3B5), textCrtc);
    ASSERT_GE(restore.size(), 4u);
    EXPECT_EQ(restore[0], portOut(0x3BF, 0x00));
    EXPECT_EQ(restore[1], portOut(0x3B8, 0x20));
    EXPECT_EQ(restore[restore.size() - 3], portOut(0x3B8, 0x28, false));
    EXPECT_EQ(restore[restore.size() - 2], sti());
    EXPECT_EQ(restore.back(), (emu::TraceEntry{Kind::interrupt, 0x10, 0x0007, true}));
}

TEST(BankedRowTable, Holds640By480InFiveBanks) {
    auto machine = makeMachine("vga");
    prepareCall(*machine, picture::buildFile(makePicture(8, 2, 8, 2)));
    viewerState.screenWidth = 640;
    viewerState.screenRows = 480;
    buildBankedRowTable();
    struct Entry {
        int row;
        uint16_t offset;
        uint8_t bank;
        uint8_t crossesBank;
    };
    const Entry entries[] = {
        {0, 0x0000, 0, 0}, {1, 0x0280, 0, 0},      {101, 0xFC80, 0, 0}, {102, 0xFF00, 0, 0xFF},
        {103, 384, 1, 0},  {204, 0xFE00, 1, 0xFF}, {205, 128, 2, 0},    {307, 0xFF80, 2, 0xFF},
        {308, 512, 3, 0},  {409, 0xFE80, 3, 0xFF}, {410, 256, 4, 0},    {479, 0xAD80, 4, 0},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(viewerState.rowTable.banked[e.row].offset, e.offset) << "row " << e.row;
        EXPECT_EQ(viewerState.rowTable.banked[e.row].bank, e.bank) << "row " << e.row;
        EXPECT_EQ(viewerState.rowTable.banked[e.row].crossesBank, e.crossesBank) << "row " << e.row;
    }
    int crossing = 0;
    for (int row = 0; row < 480; ++row) crossing += viewerState.rowTable.banked[row].crossesBank != 0;
    EXPECT_EQ(crossing, 4);
}

TEST(BankedRowTable, ThresholdIsFD7E) {
    // Width 0xFD7E puts row 1 right on the threshold, 0xFD7D just below it.
    auto machine = makeMachine("vga");
    prepareCall(*machine, picture::buildFile(makePicture(8, 2, 8, 2)));
    viewerState.screenRows = 2;
    viewerState.screenWidth = 0xFD7E;
    buildBankedRowTable();
    EXPECT_EQ(viewerState.rowTable.banked[1].crossesBank, 0xFF);
    viewerState.screenWidth = 0xFD7D;
    buildBankedRowTable();
    EXPECT_EQ(viewerState.rowTable.banked[1].crossesBank, 0);
}

TEST(SuperVgaModes, SetTheChipsModeAndTheBankedTable) {
    const std::pair<const char*, uint8_t> chips[] = {
        {"paradise", 0x5F}, {"ati", 0x62}, {"trident", 0x5D}, {"tseng", 0x2E}, {"oak", 0x53}};
    const char* switches[] = {" /PAR /W00", " /ATI /W00", " /TRI /W00", " /TNG /W00", " /OAK /W00"};
    for (int i = 0; i < 5; ++i) {
        auto machine = makeMachine(chips[i].first);
        if (!machine) continue;
        const Outcome run = runFile(*machine, picture::buildFile(makePicture(32, 8, 8, 2)), switches[i]);
        EXPECT_EQ(run.exitCode, 0) << chips[i].first;
        EXPECT_EQ(run.modeAtWait, chips[i].second) << chips[i].first;
        EXPECT_EQ(viewerState.screenWidth, 640);
        EXPECT_EQ(viewerState.screenRows, 480);
        EXPECT_EQ(viewerState.screenRowBytes, 640);
        EXPECT_EQ(viewerState.bankedRows, 0xFF);
        EXPECT_EQ(viewerState.rowTable.banked[479].offset, 0xAD80);
        EXPECT_EQ(viewerState.rowTable.banked[479].bank, 4);
        if (chips[i].second == 0x62) {  // ATI
            const uint16_t romPort = uint16_t(machine->peek(0xC0010) | machine->peek(0xC0011) << 8);
            EXPECT_EQ(viewerState.atiPort, romPort);
        }
    }
}

TEST(TextMode, KeepGraphicsLeavesThePictureAfterTheExit) {
    for (const char* name : {"vga", "hercules"}) {
        auto machine = makeMachine(name);
        if (!machine) continue;
        const Outcome run = runFile(*machine, picture::buildFile(makePicture(32, 8, 1, 2)), " /DIS /W00");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.final.graphics) << name;
        const Outcome restored = runFile(*machine, picture::buildFile(makePicture(32, 8, 1, 2)), " /W00");
        EXPECT_FALSE(restored.final.graphics) << name;
    }
}

TEST(HerculesProgramming, ClearsTheWholeGraphicsPage) {
    // Whatever the 32 KB of page 0 held, the screen around a small picture is black.
    auto machine = makeMachine("hercules");
    const picture::Picture p = makePicture(100, 20, 1, 2);
    RunHooks hooks;
    hooks.beforeRun = [](emu::Machine& m) {
        for (uint32_t i = 0; i < 0x8000; ++i) m.poke(0xB0000 + i, uint8_t(i * 7 + 1));
    };
    const Outcome run = runFile(*machine, picture::buildFile(p), " /W00", hooks);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(compareScreen(*run.shown, p, Display::monochrome), "");
}

TEST(TextMode, HerculesIsProgrammedBackToBlankText) {
    auto machine = makeMachine("hercules");
    const Outcome run = runFile(*machine, picture::buildFile(makePicture(32, 8, 1, 2)), " /W00");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.final.graphics);
    EXPECT_EQ(machine->peek(emu::bda::videoMode), 0x07);
    // 16 KB of spaces on attribute 07h from B000h.
    for (uint32_t i = 0; i < 0x4000; i += 2) {
        ASSERT_EQ(machine->peek(0xB0000 + i), 0x20) << i;
        ASSERT_EQ(machine->peek(0xB0001 + i), 0x07) << i;
    }
}

}  // namespace
