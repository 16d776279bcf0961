// The five super VGA chips in their 640 by 480, 256-colour modes: each
// chip's bank register sequence places the right 64 KB of the 512 KB under
// the window at A000h, and the screen shows the whole linear memory through
// the DAC. Locked extended registers ignore writes.
#include "emulator/ati.h"
#include "tests/emulator-cards/machine_rig.h"
#include "emulator/oak.h"
#include "emulator/paradise.h"
#include "emulator/super_vga.h"
#include "emulator/trident.h"
#include "emulator/tseng.h"

using namespace cards_test;

namespace {

// The bank sequences a program runs for each chip, port by port.
void paradiseBank(emu::Machine& m, uint8_t bank) {
    outw(m, 0x3CE, 0x050F);                                    // PR5 = 05h: unlock
    outw(m, 0x3CE, uint16_t(((bank & 15) * 16) << 8 | 0x09));  // PR0A
}

void atiBank(emu::Machine& m, uint8_t bank) {
    const uint16_t port = uint16_t(m.peek(0xC0010) | (m.peek(0xC0011) << 8));
    m.outb(port, 0xB2);
    const uint8_t v = m.inb(uint16_t((port & 0xFF00) | uint8_t(port + 1)));
    outw(m, port, uint16_t((((v & 0xE1) | ((bank * 2) & 0xFF)) << 8) | 0xB2));
}

void tridentBank(emu::Machine& m, uint8_t bank) {
    m.outb(0x3CE, 0x06);
    const uint8_t v = m.inb(0x3CF);
    outw(m, 0x3CE, uint16_t(((v | 0x04) << 8) | 0x06));
    m.outb(0x3C4, 0x0B);
    m.inb(0x3C5);
    outw(m, 0x3C4, uint16_t(((bank ^ 0x02) << 8) | 0x0E));
}

void tsengBank(emu::Machine& m, uint8_t bank) {
    m.outb(0x3BF, 0x03);
    m.outb(0x3D8, 0xA0);
    m.outb(0x3CD, uint8_t((bank & 15) * 0x11));
}

void oakBank(emu::Machine& m, uint8_t bank) { outw(m, 0x3DE, uint16_t(((bank & 15) * 0x11) << 8 | 0x11)); }

struct Chip {
    const char* machine;
    uint8_t mode;
    void (*selectBank)(emu::Machine&, uint8_t);
};

// clang-format off
constexpr Chip chips[] = {
    {"paradise", 0x5F, paradiseBank},
    {"ati",      0x62, atiBank},
    {"trident",  0x5D, tridentBank},
    {"tseng",    0x2E, tsengBank},
    {"oak",      0x53, oakBank},
};
// clang-format on

emu::SuperVgaCard& card(emu::Machine& m) { return dynamic_cast<emu::SuperVgaCard&>(m.card()); }

// A DAC load of the program's own: red, green and blue each a different
// function of the index.
std::array<uint8_t, 3> dacEntry(int i) { return {uint8_t(i >> 2), uint8_t((i * 7) & 63), uint8_t(63 - (i >> 2))}; }

uint32_t shown(std::array<uint8_t, 3> e) {
    auto eight = [](uint8_t v) { return uint32_t((v << 2) | (v >> 4)); };
    return (eight(e[0]) << 16) | (eight(e[1]) << 8) | eight(e[2]);
}

void loadDac(emu::Machine& m) {
    m.outb(0x3C6, 0xFF);
    for (int i = 0; i < 256; ++i) {
        m.outb(0x3C8, uint8_t(i));
        for (uint8_t c : dacEntry(i)) m.outb(0x3C9, c);
    }
}

std::array<uint8_t, 3> readDac(emu::Machine& m, uint8_t index) {
    m.outb(0x3C7, index);
    std::array<uint8_t, 3> e{};
    for (auto& c : e) c = m.inb(0x3C9);
    return e;
}

class SuperVga : public ::testing::TestWithParam<Chip> {
protected:
    void SetUp() override {
        m = machine(GetParam().machine);
        ASSERT_TRUE(m);
        setMode(*m, GetParam().mode);
    }
    std::unique_ptr<emu::Machine> m;
};

TEST_P(SuperVga, ModeIsSetAndReported) {
    EXPECT_EQ(currentMode(*m), GetParam().mode);
    const emu::Frame f = m->screen();
    EXPECT_TRUE(f.graphics);
    EXPECT_EQ(f.width, 640);
    EXPECT_EQ(f.height, 480);
}

TEST_P(SuperVga, EachBankMapsItsOwn64KilobytesUnderTheWindow) {
    auto& svga = card(*m);
    for (uint8_t bank = 0; bank < 8; ++bank) {
        GetParam().selectBank(*m, bank);
        m->poke(0xA0000 + 0x1234, uint8_t(0xB0 + bank));
        m->poke(0xAFFFF, uint8_t(0xC0 + bank));
    }
    for (uint8_t bank = 0; bank < 8; ++bank) {
        EXPECT_EQ(svga.linearByte(bank * 0x10000u + 0x1234), 0xB0 + bank) << int(bank);
        EXPECT_EQ(svga.linearByte(bank * 0x10000u + 0xFFFF), 0xC0 + bank) << int(bank);
        GetParam().selectBank(*m, bank);
        EXPECT_EQ(m->peek(0xA1234), 0xB0 + bank) << "read back through the window, bank " << int(bank);
    }
}

// The packed-pixel window ends below the video ROM: the ROM still answers
// at C0000h with its signature, and takes no writes.
TEST_P(SuperVga, VideoRomStaysReadOnlyBesideThePackedWindow) {
    EXPECT_EQ(m->peek(0xC0000), 0x55);
    EXPECT_EQ(m->peek(0xC0001), 0xAA);
    m->poke(0xC0000, 0x12);
    m->poke(0xC0001, 0x34);
    EXPECT_EQ(m->peek(0xC0000), 0x55);
    EXPECT_EQ(m->peek(0xC0001), 0xAA);
    EXPECT_EQ(card(*m).linearByte(0), 0x00) << "a ROM write reached display memory";
}

// A whole 640 by 480 picture written row by row through the window, the
// bank changed wherever the bytes cross into the next 64 KB, shown through
// a DAC load of the test's own.
TEST_P(SuperVga, ShowsBankedPictureThroughTheDac) {
    loadDac(*m);
    const auto picture = noisePicture(640, 480, 42, 256);
    int bank = -1;
    for (uint32_t at = 0; at < picture.size(); ++at) {
        if (int(at >> 16) != bank) {
            bank = int(at >> 16);
            GetParam().selectBank(*m, uint8_t(bank));
        }
        m->poke(0xA0000 + (at & 0xFFFF), picture[at]);
    }
    const emu::Frame f = m->screen();
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 480);
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            wrong += f.at(x, y) != shown(dacEntry(picture[std::size_t(y) * 640 + std::size_t(x)]));
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(card(*m).linearByte(102 * 640 + 639), picture[102 * 640 + 639]) << "row 102 runs into bank 1";
    // As colour numbers: the bytes themselves, each showing its DAC entry.
    const auto numbers = m->indexedScreen();
    ASSERT_TRUE(numbers);
    EXPECT_TRUE(numbers->numbers == picture);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(numbers->colours[std::size_t(i)], shown(dacEntry(uint8_t(i)))) << i;
}

TEST_P(SuperVga, ModeSetClearsAllMemoryAndResetsTheDac) {
    for (uint8_t bank = 0; bank < 8; ++bank) {
        GetParam().selectBank(*m, bank);
        for (uint32_t i = 0; i < 0x10000; i += 251) m->poke(0xA0000 + i, 0xAA);
    }
    loadDac(*m);
    setMode(*m, GetParam().mode);
    int dirty = 0;
    for (uint32_t at = 0; at < emu::SuperVgaCard::memoryBytes; ++at) dirty += card(*m).linearByte(at) != 0;
    EXPECT_EQ(dirty, 0);
    EXPECT_EQ(readDac(*m, 15), (std::array<uint8_t, 3>{63, 63, 63}));
    EXPECT_EQ(readDac(*m, 1), (std::array<uint8_t, 3>{0, 0, 42}));
    m->poke(0xA0000, 0x0F);
    EXPECT_EQ(m->screen().at(0, 0), 0xFFFFFFu);
}

// The VGA's own 256-colour mode still works on the chip.
TEST_P(SuperVga, Mode13hStillShows320By200) {
    setMode(*m, 0x13);
    m->poke(linear(0xA000, 10 * 320 + 20), 0x0F);
    const emu::Frame f = m->screen();
    ASSERT_EQ(f.width, 320);
    ASSERT_EQ(f.height, 200);
    EXPECT_EQ(f.at(20, 10), 0xFFFFFFu);
    EXPECT_EQ(f.at(21, 10), 0u);
}

INSTANTIATE_TEST_SUITE_P(Chips, SuperVga, ::testing::ValuesIn(chips),
                         [](const auto& info) { return std::string(info.param.machine); });

std::unique_ptr<emu::Machine> inChipMode(const char* name, uint8_t mode) {
    auto m = machine(name);
    if (m) setMode(*m, mode);
    return m;
}

TEST(Paradise, Bank3IsPr0a30hAfterTheUnlock) {
    auto m = inChipMode("paradise", 0x5F);
    ASSERT_TRUE(m);
    paradiseBank(*m, 3);
    m->outb(0x3CE, 0x09);
    EXPECT_EQ(m->inb(0x3CF), 0x30);
    m->poke(0xA0010, 0x77);
    EXPECT_EQ(card(*m).linearByte(3 * 0x10000 + 0x10), 0x77);
}

TEST(Paradise, LockedRegistersIgnoreWrites) {
    auto m = inChipMode("paradise", 0x5F);
    ASSERT_TRUE(m);
    outw(*m, 0x3CE, 0x3009);  // PR0A while the BIOS left PR5 locked
    m->outb(0x3CE, 0x09);
    EXPECT_EQ(m->inb(0x3CF), 0x00);
    m->poke(0xA0010, 0x77);
    EXPECT_EQ(card(*m).linearByte(0x10), 0x77) << "still bank 0";

    paradiseBank(*m, 2);
    outw(*m, 0x3CE, 0x000F);  // lock again
    outw(*m, 0x3CE, 0x1009);
    m->poke(0xA0020, 0x66);
    EXPECT_EQ(card(*m).linearByte(2 * 0x10000 + 0x20), 0x66);
}

TEST(Ati, ReadModifyWriteKeepsTheOtherBitsOfB2h) {
    auto m = inChipMode("ati", 0x62);
    ASSERT_TRUE(m);
    outw(*m, 0x1CE, 0xFFB2);  // every bit of B2h set
    atiBank(*m, 2);
    m->outb(0x1CE, 0xB2);
    EXPECT_EQ(m->inb(0x1CF), 0xE5);
    m->poke(0xA0000, 0x42);
    EXPECT_EQ(card(*m).linearByte(2 * 0x10000), 0x42);
}

TEST(Trident, BankIsWrittenWithBit1Inverted) {
    struct Case {
        uint8_t bank;
        uint8_t written;
    };
    for (const Case c : {Case{0, 0x02}, Case{1, 0x03}, Case{2, 0x00}, Case{3, 0x01}, Case{4, 0x06}}) {
        auto m = inChipMode("trident", 0x5D);
        ASSERT_TRUE(m);
        m->outb(0x3CE, 0x06);
        outw(*m, 0x3CE, uint16_t(((m->inb(0x3CF) | 0x04) << 8) | 0x06));
        m->outb(0x3C4, 0x0B);
        m->inb(0x3C5);
        outw(*m, 0x3C4, uint16_t((c.written << 8) | 0x0E));
        m->poke(0xA0100, 0x99);
        EXPECT_EQ(card(*m).linearByte(c.bank * 0x10000u + 0x100), 0x99) << int(c.bank);
    }
}

TEST(Trident, BankRegisterNeedsTheNewModeAndTheMapBit) {
    auto m = inChipMode("trident", 0x5D);
    ASSERT_TRUE(m);
    m->poke(0xB0000, 0x31);
    EXPECT_EQ(m->peek(0xB0000), 0x31) << "the mode leaves the 128 KB window";
    EXPECT_EQ(card(*m).linearByte(0x10000), 0x31);

    m->outb(0x3C4, 0x0B);
    m->outb(0x3C5, 0x00);     // a write selects the old-mode registers
    outw(*m, 0x3C4, 0x010E);  // old-mode control register, not the bank
    m->poke(0xA0000, 0x55);
    EXPECT_EQ(card(*m).linearByte(0), 0x55) << "still bank 0";

    tridentBank(*m, 3);
    EXPECT_EQ(m->peek(0xB0000), 0xFF) << "64 KB window: B0000h floats";
    m->poke(0xA0000, 0x56);
    EXPECT_EQ(card(*m).linearByte(3 * 0x10000), 0x56);
}

TEST(Tseng, SegmentSelectNeedsTheKeyAndSplitsReadAndWrite) {
    auto m = inChipMode("tseng", 0x2E);
    ASSERT_TRUE(m);
    m->outb(0x3CD, 0x44);  // without the key
    EXPECT_EQ(m->inb(0x3CD), 0x00);
    m->outb(0x3D8, 0xA0);  // half a key
    m->outb(0x3CD, 0x44);
    EXPECT_EQ(m->inb(0x3CD), 0x00);

    tsengBank(*m, 4);
    EXPECT_EQ(m->inb(0x3CD), 0x44);
    m->poke(0xA0000, 0x4A);
    EXPECT_EQ(card(*m).linearByte(4 * 0x10000), 0x4A);

    m->outb(0x3CD, 0x31);  // read bank 3, write bank 1
    m->poke(0xA0008, 0x1B);
    EXPECT_EQ(card(*m).linearByte(1 * 0x10000 + 8), 0x1B);
    EXPECT_EQ(m->peek(0xA0008), 0x00) << "reads come from bank 3";
    m->outb(0x3CD, 0x13);
    EXPECT_EQ(m->peek(0xA0008), 0x1B);
}

TEST(Oak, SegmentRegisterSplitsReadAndWrite) {
    auto m = inChipMode("oak", 0x53);
    ASSERT_TRUE(m);
    oakBank(*m, 4);
    m->outb(0x3DE, 0x11);
    EXPECT_EQ(m->inb(0x3DF), 0x44);
    m->poke(0xA0000, 0x4B);
    EXPECT_EQ(card(*m).linearByte(4 * 0x10000), 0x4B);

    outw(*m, 0x3DE, 0x1311);  // read bank 3, write bank 1
    m->poke(0xA0008, 0x1C);
    EXPECT_EQ(card(*m).linearByte(1 * 0x10000 + 8), 0x1C);
    EXPECT_EQ(m->peek(0xA0008), 0x00);
    outw(*m, 0x3DE, 0x3111);
    EXPECT_EQ(m->peek(0xA0008), 0x1C);
}

}  // namespace
