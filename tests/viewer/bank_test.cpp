// Super VGA bank selection: what each chip's registers map after selectBank,
// and when the registers are touched at all.
#include "viewer/platform/pc.h"
#include "tests/viewer/trace.h"
#include "tests/viewer/viewer_run.h"

#include <gtest/gtest.h>

namespace {

using namespace viewertest;

struct Chip {
    const char* machine;
    int16_t kind;
};

const Chip chips[] = {{"paradise", 95}, {"ati", 98}, {"trident", 93}, {"tseng", 46}, {"oak", 83}};

class Banks : public testing::TestWithParam<Chip> {
protected:
    std::unique_ptr<emu::Machine> machine;

    void SetUp() override {
        machine = makeMachine(GetParam().machine);
        prepareCall(*machine, picture::buildFile(makePicture(8, 2, 8, 2)));
        viewerState.adapterKind = GetParam().kind;
        setVideoMode(uint8_t(GetParam().kind));
        viewerState.atiPort = pc::peekw(0xC000, 0x0010);
        // DAC entries 1 to 8: distinct colours that mark the stored bytes.
        for (uint8_t i = 1; i <= 8; ++i) {
            pc::outb(0x3C8, i);
            pc::outb(0x3C9, uint8_t(i * 7));
            pc::outb(0x3C9, uint8_t(63 - i * 7));
            pc::outb(0x3C9, uint8_t(i * 3));
        }
    }

    uint32_t colourOf(uint32_t screenByte) {
        const emu::Frame frame = machine->screen();
        return frame.at(int(screenByte % 640), int(screenByte / 640));
    }
};

TEST_P(Banks, EachBankMapsItsSixtyFourKilobytesAtA000) {
    const emu::Frame blank = machine->screen();
    ASSERT_EQ(blank.width, 640);
    ASSERT_EQ(blank.height, 480);
    const uint32_t background = blank.at(0, 0);
    const uint8_t order[] = {2, 0, 4, 1, 3};
    for (uint8_t bank : order) {
        selectBank(bank);
        EXPECT_EQ(viewerState.currentBank, bank);
        pc::pokeb(0xA000, 0x1234, uint8_t(bank + 1));
    }
    for (uint8_t bank = 0; bank < 5; ++bank) {
        const uint32_t at = bank * 0x10000u + 0x1234;
        EXPECT_NE(colourOf(at), background) << "bank " << int(bank);
        for (uint8_t other = 0; other < 5; ++other) {
            if (other != bank) {
                EXPECT_NE(colourOf(at), colourOf(other * 0x10000u + 0x1234)) << int(bank) << " vs " << int(other);
            }
        }
    }
    EXPECT_EQ(colourOf(0x1233), background);
}

TEST_P(Banks, OnlyTheLowByteOfTheBankCounts) {
    selectBank(0x0101);
    EXPECT_EQ(viewerState.currentBank, 1);
    pc::pokeb(0xA000, 0, 5);
    const uint32_t background = colourOf(0);
    EXPECT_NE(colourOf(0x10000), background);
}

INSTANTIATE_TEST_SUITE_P(Chips, Banks, testing::ValuesIn(chips),
                         [](const testing::TestParamInfo<Chip>& info) { return std::string(info.param.machine); });

// The port traffic of one bank change, as the machine saw it.
class BankSequences : public Banks {
protected:
    std::vector<emu::TraceEntry> traceOf(uint16_t bank) {
        machine->setTracing(true);
        selectBank(bank);
        machine->setTracing(false);
        return machine->trace();
    }
};

TEST_P(BankSequences, WriteTheChipsRegistersOncePerBankChange) {
    const int16_t kind = GetParam().kind;
    const uint16_t ati = viewerState.atiPort;
    std::vector<emu::TraceEntry> expected;
    std::vector<emu::TraceEntry> seen;
    switch (kind) {
        case 95:
            seen = traceOf(3);
            expected = {portOut(0x3CE, 0x0F), portOut(0x3CF, 0x05), portOut(0x3CE, 0x09), portOut(0x3CF, 0x30),
                        sti(true)};
            break;
        case 98: {
            // Register B2h set to FFh first: the bank bits are replaced, bits 0 and 5-7 kept.
            pc::outb(ati, 0xB2);
            pc::outb(uint16_t(ati + 1), 0xFF);
            seen = traceOf(2);
            ASSERT_EQ(seen.size(), 6u);
            const uint8_t old = uint8_t(seen[2].value);
            expected = {cli(),
                        portOut(ati, 0xB2, false),
                        portIn(uint16_t((ati & 0xFF00) | uint8_t(ati + 1)), old, false),
                        portOut(ati, 0xB2, false),
                        portOut(uint16_t(ati + 1), uint16_t((old & 0xE1) | 0x04), false),
                        sti()};
            break;
        }
        case 93: {
            seen = traceOf(0);
            ASSERT_EQ(seen.size(), 10u);
            const uint8_t misc = uint8_t(seen[2].value);
            expected = {cli(),
                        portOut(0x3CE, 0x06, false),
                        portIn(0x3CF, misc, false),
                        portOut(0x3CE, 0x06, false),
                        portOut(0x3CF, uint16_t(misc | 0x04), false),
                        portOut(0x3C4, 0x0B, false),
                        portIn(0x3C5, seen[6].value, false),
                        portOut(0x3C4, 0x0E, false),
                        portOut(0x3C5, 0x02, false),
                        sti()};
            EXPECT_EQ(traceOf(2).at(8), portOut(0x3C5, 0x00, false));
            break;
        }
        case 46:
            seen = traceOf(4);
            expected = {portOut(0x3BF, 0x03), portOut(0x3D8, 0xA0), portOut(0x3CD, 0x44)};
            break;
        case 83:
            seen = traceOf(4);
            expected = {portOut(0x3DE, 0x11), portOut(0x3DF, 0x44), sti(true)};
            break;
    }
    EXPECT_EQ(seen, expected);
    // The same bank again touches nothing.
    EXPECT_TRUE(traceOf(viewerState.currentBank).empty());
}

INSTANTIATE_TEST_SUITE_P(Chips, BankSequences, testing::ValuesIn(chips),
                         [](const testing::TestParamInfo<Chip>& info) { return std::string(info.param.machine); });

TEST(BankSequences, APictureOf480RowsProgramsFiveBanksInOrder) {
    auto machine = makeMachine("tseng");
    RunHooks hooks;
    hooks.beforeRun = [](emu::Machine& m) { m.setTracing(true); };
    const Outcome run = runFile(*machine, picture::buildFile(makePicture(640, 480, 8, 2)), " /TNG /W00", hooks);
    EXPECT_EQ(run.exitCode, 0);
    const auto banks = writesTo(duringStep(machine->trace(), stepRows), 0x3CD, 0x3CD);
    EXPECT_EQ(banks, (std::vector<emu::TraceEntry>{portOut(0x3CD, 0x00), portOut(0x3CD, 0x11), portOut(0x3CD, 0x22),
                                                   portOut(0x3CD, 0x33), portOut(0x3CD, 0x44)}));
}

TEST(BankSequences, TheDeliveredPicturesSizeCrossesIntoBankOneAtRow102) {
    // 289 bytes from FF00h: 256 in bank 0, 33 from offset 0 of bank 1.
    auto machine = makeMachine("oak");
    const picture::Picture p = makePicture(289, 197, 8, 2, 9);
    RunHooks hooks;
    hooks.beforeRun = [](emu::Machine& m) { m.setTracing(true); };
    const Outcome run = runFile(*machine, picture::buildFile(p), " /OAK /W00", hooks);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(writesTo(duringStep(machine->trace(), stepRows), 0x3DF, 0x3DF),
              (std::vector<emu::TraceEntry>{portOut(0x3DF, 0x00), portOut(0x3DF, 0x11)}));
    EXPECT_EQ(viewerState.currentBank, 1);
    EXPECT_EQ(compareScreen(*run.shown, p, Display::dac), "");
}

TEST(Banks, AnotherKindOnlyRemembersTheBank) {
    auto machine = makeMachine("vga");
    prepareCall(*machine, picture::buildFile(makePicture(8, 2, 8, 2)));
    viewerState.adapterKind = 9;
    EXPECT_EQ(viewerState.currentBank, -1);
    selectBank(3);
    EXPECT_EQ(viewerState.currentBank, 3);
}

}  // namespace
