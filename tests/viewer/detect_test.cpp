// Which adapter detection finds on each machine, and the pieces it uses.
#include "viewer/platform/pc.h"
#include "tests/viewer/viewer_run.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace viewertest;

std::vector<uint8_t> onePlaneFile() { return picture::buildFile(makePicture(16, 4, 1, 2)); }

void setMode(uint8_t mode) {
    pc::Registers regs;
    regs.ax = mode;
    pc::biosInt(0x10, regs);
}

struct DetectCase {
    const char* machine;
    int16_t startMode;  // -1: as the machine powers on
    int16_t expected;
};

const DetectCase detectCases[] = {
    {"vga", -1, 9}, {"vga", 0x07, -1},  // monochrome text mode on a VGA: no Hercules status bit
    {"ega", -1, 3}, {"cga", -1, 1},     {"hercules", -1, 7}, {"mda", -1, -1}, {"paradise", -1, 9},
    {"ati", -1, 9}, {"trident", -1, 9}, {"tseng", -1, 9},    {"oak", -1, 9},
};

class Detection : public testing::TestWithParam<DetectCase> {};

TEST_P(Detection, FindsTheMachinesAdapter) {
    const DetectCase& c = GetParam();
    auto machine = makeMachine(c.machine);
    prepareCall(*machine, onePlaneFile());
    if (c.startMode >= 0) setMode(uint8_t(c.startMode));
    detectAdapter();
    EXPECT_EQ(viewerState.adapterKind, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Machines, Detection, testing::ValuesIn(detectCases));

// A BIOS that answers the state call, with its static functionality table
// rewritten: bytes 0 to 2 carry one bit per mode 00h to 13h.
struct TableCase {
    uint8_t byte0, byte1, byte2;
    int16_t startMode;
    int16_t expected;
};

const TableCase tableCases[] = {
    {0xFF, 0xFF, 0x0F, -1, 9},     // mode 11h: a VGA
    {0xFF, 0xFF, 0x01, -1, 3},     // 0Fh and 10h but no 11h: an EGA
    {0xFF, 0x00, 0x01, -1, 3},     // 10h alone
    {0xFF, 0x80, 0x00, -1, 3},     // 0Fh alone
    {0xFF, 0x7F, 0x00, -1, 1},     // neither: a CGA
    {0x7F, 0xFF, 0x0F, 0x07, 9},   // mode 07h current but not in the table: the 11h test decides
    {0xFF, 0xFF, 0x0F, 0x07, -1},  // mode 07h in the table: the Hercules test, which fails on a VGA
};

class FunctionalityTable : public testing::TestWithParam<TableCase> {};

TEST_P(FunctionalityTable, DecidesBetweenTheColourAdapters) {
    const TableCase& c = GetParam();
    auto machine = makeMachine("vga");
    prepareCall(*machine, onePlaneFile());
    uint8_t buffer[64] = {};
    pc::Registers regs;
    regs.ax = 0x1B00;
    regs.data = buffer;
    pc::biosInt(0x10, regs);
    ASSERT_EQ(regs.ax & 0xFF, 0x1B);
    const uint32_t table = emu::Bus::linear(uint16_t(buffer[2] | buffer[3] << 8), uint16_t(buffer[0] | buffer[1] << 8));
    ASSERT_GE(table, emu::Bus::systemRomBase) << "the table is expected in the system ROM";
    const uint8_t bits[3] = {c.byte0, c.byte1, c.byte2};
    machine->bus().loadSystemRom(table, bits);
    if (c.startMode >= 0) setMode(uint8_t(c.startMode));
    detectAdapter();
    EXPECT_EQ(viewerState.adapterKind, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Bits, FunctionalityTable, testing::ValuesIn(tableCases));

// Memory that answers at B000h-B7FFFh, as some colour machines mirror there.
class MirrorAtB000 : public emu::Card {
public:
    void reset() override { std::fill(memory_.begin(), memory_.end(), uint8_t(0)); }
    bool readPort(uint16_t, uint8_t&, emu::Microseconds) override { return false; }
    bool writePort(uint16_t, uint8_t, emu::Microseconds) override { return false; }
    bool readMemory(uint32_t address, uint8_t& value) override {
        if (address < 0xB0000 || address >= 0xB8000) return false;
        value = memory_[address - 0xB0000];
        return true;
    }
    bool writeMemory(uint32_t address, uint8_t value) override {
        if (address < 0xB0000 || address >= 0xB8000) return false;
        memory_[address - 0xB0000] = value;
        return true;
    }
    emu::Frame screen() const override { return {}; }

private:
    std::vector<uint8_t> memory_ = std::vector<uint8_t>(0x8000);
};

TEST(Detection, ACgaWithMemoryAtB000AndAFloatingStatusPortIsStillACga) {
    auto machine = makeMachine("cga");
    machine->bus().plug(std::make_unique<MirrorAtB000>());
    prepareCall(*machine, onePlaneFile());
    ASSERT_TRUE(probeVideoMemory(0xB000));
    ASSERT_EQ(pc::inb(0x3BA), 0xFF);
    detectAdapter();
    EXPECT_EQ(viewerState.adapterKind, 1);
}

TEST(Detection, NoAdapterEndsWithTheMessageTheHelpAndCodeOne) {
    auto machine = makeMachine("vga");
    RunHooks hooks;
    hooks.beforeRun = [](emu::Machine& m) {
        m.makeActive();
        setMode(0x07);
    };
    const Outcome run = runFile(*machine, onePlaneFile(), " /W00", hooks);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.postCodes, (std::vector<uint8_t>{stepRasterOffset, stepSwitches, stepDetection}));
    const std::string help(helpText, std::string_view(helpText).find('$'));
    EXPECT_EQ(run.printed, "No graphics card available\r\n" + help);
}

TEST(Detection, AnAdapterSwitchSkipsDetection) {
    auto machine = makeMachine("vga");
    const Outcome run = runFile(*machine, onePlaneFile(), " /EGA /W00");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(viewerState.adapterKind, 3);
    // Detection's first act is the state call into this buffer.
    for (uint8_t byte : viewerState.videoStateBuffer) ASSERT_EQ(byte, 0);
    EXPECT_EQ(run.modeAtWait, 0x10);

    const Outcome detected = runFile(*machine, onePlaneFile(), " /W00");
    EXPECT_EQ(detected.exitCode, 0);
    EXPECT_EQ(viewerState.adapterKind, 9);
    EXPECT_NE(viewerState.videoStateBuffer[2] | viewerState.videoStateBuffer[3], 0);
}

TEST(Detection, HerculesTestEndsSoonWhenBitSevenStaysClear) {
    auto machine = makeMachine("vga");
    prepareCall(*machine, onePlaneFile());
    setMode(0x07);
    const uint32_t before = machine->biosTicks();
    EXPECT_FALSE(detectHercules());
    // It ends once a tick falls between a snapshot and the read after the
    // port read; a tick just before a snapshot goes unseen.
    EXPECT_LE(machine->biosTicks() - before, 8u);
}

TEST(Detection, MemoryProbeLeavesItsPatternOrStopsAtTheFirstMismatch) {
    auto machine = makeMachine("vga");
    prepareCall(*machine, onePlaneFile());
    EXPECT_TRUE(probeVideoMemory(0x5000));  // ordinary RAM
    for (uint32_t word = 0; word < 16; ++word) {
        const uint16_t value = uint16_t(machine->peek(0x50000 + 2 * word) | machine->peek(0x50001 + 2 * word) << 8);
        EXPECT_EQ(value, word % 2 ? 0x00FF : 0xFF00) << "word " << word;
    }
    EXPECT_FALSE(probeVideoMemory(0xD000));  // nothing decodes D0000h: the bus floats
}

TEST(Detection, BiosTicksComeFromTheTimeOfDayService) {
    auto machine = makeMachine("vga");
    prepareCall(*machine, onePlaneFile());
    machine->poke(emu::bda::timerTicks, 0x34);
    machine->poke(emu::bda::timerTicks + 1, 0x12);
    machine->poke(emu::bda::timerTicks + 2, 0x05);
    machine->poke(emu::bda::timerTicks + 3, 0x00);
    const uint32_t ticks = readBiosTicks();
    EXPECT_GE(ticks, 0x51234u);
    EXPECT_LE(ticks, 0x51236u);
}

}  // namespace
