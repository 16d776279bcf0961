// The video BIOS's mode set and its palette, DAC and information services,
// seen from the registers and the screen they leave behind.
#include "tests/emulator/machine_fixture.h"

#include "viewer/platform/pc.h"
#include "emulator/vga.h"

namespace emu::testing {
namespace {

struct ModeCase {
    const char* machine;
    uint8_t mode;
    int width, height;
};

class ModeSet : public ::testing::TestWithParam<ModeCase> {};

// Fill every plane of the first 64 KB with a pattern through the A000h window.
void scribble() {
    setMode(0x12);
    pc::outw(0x3C4, 0x0F02);  // map mask: all planes
    for (uint32_t i = 0; i < 0x10000; i += 97) pc::pokeb(0xA000, uint16_t(i), 0xFF);
}

TEST_P(ModeSet, ClearsTheScreenAndOpensAllPlanes) {
    const auto& c = GetParam();
    auto m = makeMachine(c.machine);
    scribble();
    setMode(c.mode);
    auto& card = dynamic_cast<VgaCard&>(m->card());
    // Every byte the mode displays: the whole of each plane in the planar
    // modes; in chain 4, address a of the window is byte a & ~3 of plane a & 3.
    for (uint32_t a = 0; a < 0x10000; a += 97) {
        if (c.mode == 0x13) {
            ASSERT_EQ(card.planeByte(int(a & 3), a & ~3u), 0) << "window offset " << a;
            continue;
        }
        for (int p = 0; p < 4; ++p) ASSERT_EQ(card.planeByte(p, a), 0) << "plane " << p << " at " << a;
    }

    Frame f = m->screen();
    EXPECT_TRUE(f.graphics);
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, c.height);
    for (uint32_t px : f.pixels) ASSERT_EQ(px, 0u);

    // All four planes take a CPU write (chain 4 sends each address to one plane).
    pc::pokeb(0xA000, 0x0100, 0xA5);
    int written = 0;
    for (int p = 0; p < 4; ++p) written += card.planeByte(p, 0x0100) == 0xA5;
    EXPECT_EQ(written, c.mode == 0x13 ? 1 : 4);
    EXPECT_EQ(card.registers().sequencer[2] & 0x0F, 0x0F);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeSet,
                         ::testing::Values(ModeCase{"vga", 0x12, 640, 480}, ModeCase{"vga", 0x10, 640, 350},
                                           ModeCase{"vga", 0x13, 320, 200}, ModeCase{"ega", 0x10, 640, 350}));

TEST(ModeSet, KeepsMemoryWhenBit7IsSet) {
    auto m = makeMachine("vga");
    setMode(0x12);
    pc::pokeb(0xA000, 0, 0x81);
    setMode(0x92);
    EXPECT_EQ(pc::peekb(0xA000, 0), 0x81);
}

TEST(ModeSet, ResetsDacAndPaletteToTheModesDefaults) {
    auto m = makeMachine("vga");
    setMode(0x12);
    setDacEntry(1, 10, 20, 30);
    interrupt(0x10, 0x1000, 0x0501);  // palette register 1 := 05h
    ASSERT_EQ(attribute(1), 0x05);
    setMode(0x12);
    EXPECT_EQ(attribute(1), 0x01);
    EXPECT_EQ(dacEntry(1), (std::array<uint8_t, 3>{0, 0, 42}));
    EXPECT_EQ(pc::inb(0x3C6), 0xFF);
}

// Default colours: the 16-colour modes show the EGA colours through palette
// registers 0-15 (colour 6 is brown, via register value 14h); mode 13h has
// the 16 colours, a grey ramp and then the hues.
TEST(ModeSet, DefaultDacContents) {
    struct Entry {
        uint8_t mode, index, r, g, b;
    };
    const Entry entries[] = {
        {0x12, 0x00, 0, 0, 0},    {0x12, 0x01, 0, 0, 42},   {0x12, 0x14, 42, 21, 0}, {0x12, 0x07, 42, 42, 42},
        {0x12, 0x38, 21, 21, 21}, {0x12, 0x3F, 63, 63, 63}, {0x13, 0x06, 42, 21, 0}, {0x13, 0x0F, 63, 63, 63},
        {0x13, 0x10, 0, 0, 0},    {0x13, 0x1F, 63, 63, 63}, {0x13, 0x20, 0, 0, 63},  {0x13, 0x28, 63, 0, 0},
        {0x13, 0x30, 0, 63, 0},   {0x13, 0xF8, 0, 0, 0},
    };
    auto m = makeMachine("vga");
    for (const auto& e : entries) {
        setMode(e.mode);
        EXPECT_EQ(dacEntry(e.index), (std::array<uint8_t, 3>{e.r, e.g, e.b}))
            << "mode " << int(e.mode) << " entry " << int(e.index);
    }
    setMode(0x12);
    EXPECT_EQ(attribute(6), 0x14);
}

TEST(CurrentMode, StartsInColourTextThenFollowsTheModeSet) {
    for (const char* name : {"vga", "ega"}) {
        auto m = makeMachine(name);
        EXPECT_EQ(interrupt(0x10, 0x0F00).ax & 0xFF, 0x03) << name;
        EXPECT_EQ(interrupt(0x10, 0x0F00).ax >> 8, 80) << name;
        setMode(0x10);
        EXPECT_EQ(interrupt(0x10, 0x0F00).ax & 0xFF, 0x10) << name;
    }
}

TEST(StateInformation, VgaAnswersWithItsFunctionalityTable) {
    auto m = makeMachine("vga");
    uint8_t buffer[64] = {};
    pc::Registers r;
    r.ax = 0x1B00;
    r.data = buffer;
    pc::biosInt(0x10, r);
    EXPECT_EQ(r.ax & 0xFF, 0x1B);
    const uint16_t offset = uint16_t(buffer[0] | buffer[1] << 8);
    const uint16_t segment = uint16_t(buffer[2] | buffer[3] << 8);
    EXPECT_EQ(buffer[4], 0x03);  // current mode
    const uint8_t modes0 = pc::peekb(segment, offset);
    const uint8_t modes2 = pc::peekb(segment, uint16_t(offset + 2));
    EXPECT_TRUE(modes0 & 0x80);  // mode 07h
    EXPECT_TRUE(modes2 & 0x02);  // mode 11h
    EXPECT_TRUE(modes2 & 0x08);  // mode 13h
}

TEST(StateInformation, EgaDoesNotAnswer) {
    auto m = makeMachine("ega");
    uint8_t buffer[64] = {};
    pc::Registers r;
    r.ax = 0x1B00;
    r.data = buffer;
    pc::biosInt(0x10, r);
    EXPECT_EQ(r.ax, 0x1B00);
    EXPECT_EQ(buffer[0] | buffer[1] | buffer[2] | buffer[3], 0);
}

TEST(PaletteServices, SetDacAndPaletteRegisters) {
    auto m = makeMachine("vga");
    setMode(0x12);
    interrupt(0x10, 0x1010, 0x0021, 0x2A3F, 0x1500);  // DAC 21h := (15h, 2Ah, 3Fh)
    EXPECT_EQ(dacEntry(0x21), (std::array<uint8_t, 3>{0x15, 0x2A, 0x3F}));
    interrupt(0x10, 0x1000, 0x2102);  // palette register 2 := 21h
    EXPECT_EQ(attribute(2), 0x21);
    // The display is on again afterwards, and colour 2 shows DAC entry 21h.
    pc::outw(0x3C4, 0x0202);  // map mask: plane 1 (colour bit 1)
    pc::pokeb(0xA000, 0, 0x80);
    EXPECT_EQ(m->screen().at(0, 0), rgbOf(0x15, 0x2A, 0x3F));
}

}  // namespace
}  // namespace emu::testing
