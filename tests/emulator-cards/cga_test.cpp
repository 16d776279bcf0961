// The colour card in the modes the motherboard BIOS sets: the 640 by 200
// two-colour mode with its interleaved rows, and 80-column text.
#include "emulator/cga.h"
#include "tests/emulator-cards/machine_rig.h"

#include <array>

using namespace cards_test;

namespace {

constexpr uint32_t white = 0xFFFFFF;

TEST(CgaMode06, ShowsInterleavedRowsWhiteOnBlack) {
    auto m = machine("cga");
    ASSERT_TRUE(m);
    setMode(*m, 0x06);
    EXPECT_EQ(currentMode(*m), 0x06);

    // Even rows from B800h:0000h, odd rows from B800h:2000h, 80 bytes each.
    const auto picture = noisePicture(640, 200, 6);
    for (int y = 0; y < 200; ++y)
        for (int byte = 0; byte < 80; ++byte) {
            uint8_t bits = 0;
            for (int b = 0; b < 8; ++b)
                bits = uint8_t(bits | (picture[std::size_t(y) * 640 + std::size_t(byte * 8 + b)] << (7 - b)));
            m->poke(linear(0xB800, uint16_t((y >> 1) * 80 + (y & 1) * 0x2000 + byte)), bits);
        }

    const emu::Frame f = m->screen();
    ASSERT_TRUE(f.graphics);
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 200);
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x)
            wrong += f.at(x, y) != (picture[std::size_t(y) * 640 + std::size_t(x)] ? white : 0u);
    EXPECT_EQ(wrong, 0);
}

TEST(CgaMode06, ModeSetClearsMemoryAndProgramsTheRegisters) {
    auto m = machine("cga");
    ASSERT_TRUE(m);
    for (uint32_t i = 0; i < 0x4000; ++i) m->poke(0xB8000 + i, 0xA5);
    setMode(*m, 0x06);
    for (uint32_t i = 0; i < 0x4000; i += 97) ASSERT_EQ(m->peek(0xB8000 + i), 0x00) << i;

    auto& card = dynamic_cast<emu::CgaCard&>(m->card());
    EXPECT_EQ(card.registers().modeControl & 0x1A, 0x1A) << "graphics, 640 dots, video on";
    EXPECT_EQ(card.registers().crtc.r[1], 40) << "40 character clocks of 16 dots";
    EXPECT_EQ(card.registers().crtc.r[6], 100);
    EXPECT_EQ(card.registers().crtc.r[9], 1) << "two scan lines a row";
}

// The picture follows the registers, not the BIOS: the same bytes seen with
// a different CRT controller start address move up by one character row.
TEST(CgaMode06, StartAddressScrollsByCharacterRows) {
    auto m = machine("cga");
    ASSERT_TRUE(m);
    setMode(*m, 0x06);
    m->poke(0xB8000 + 80, 0x80);  // row 2, first dot
    m->outb(0x3D4, 12);           // start address high
    m->outb(0x3D5, 0);
    m->outb(0x3D4, 13);  // start address low: one character row of 40
    m->outb(0x3D5, 40);
    const emu::Frame f = m->screen();
    EXPECT_EQ(f.at(0, 0), white);
    EXPECT_EQ(f.at(0, 2), 0u);
}

TEST(CgaMode06, VideoEnableBitBlanksTheScreen) {
    auto m = machine("cga");
    ASSERT_TRUE(m);
    setMode(*m, 0x06);
    m->poke(0xB8000, 0xFF);
    m->outb(0x3D8, 0x16);  // mode control without video enable
    const emu::Frame f = m->screen();
    EXPECT_EQ(f.at(0, 0), 0u);
    m->outb(0x3D8, 0x1E);
    EXPECT_EQ(m->screen().at(0, 0), white);
}

TEST(CgaMode03, IsEightyColumnTextOfBlankCells) {
    auto m = machine("cga");
    ASSERT_TRUE(m);
    setMode(*m, 0x06);
    setMode(*m, 0x03);
    EXPECT_EQ(currentMode(*m), 0x03);
    EXPECT_EQ(m->peek(0xB8000), 0x20);
    EXPECT_EQ(m->peek(0xB8001), 0x07);
    const emu::Frame f = m->screen();
    EXPECT_FALSE(f.graphics);
    EXPECT_EQ(f.width, 640);
    EXPECT_EQ(f.height, 200);
    m->poke(0xB8000 + 2 * 81, 'A');  // row 1, column 1
    m->poke(0xB8000 + 2 * 81 + 1, 0x0F);
    const emu::Frame t = m->screen();
    EXPECT_EQ(t.at(8 + 4, 8 + 4), white) << "a visible character lights its cell";
    EXPECT_EQ(t.at(4, 4), 0u);
}

// 320 dots of two bits: the BIOS's colour select 30h gives the bright
// cyan/magenta/white palette in mode 04h, cyan/red/white in mode 05h.
TEST(CgaMode04And05, ShowTwoBitPixelsInTheirPalettes) {
    struct Case {
        uint8_t mode;
        std::array<uint32_t, 4> colours;
    };
    const Case cases[] = {
        {0x04, {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF}},
        {0x05, {0x000000, 0x55FFFF, 0xFF5555, 0xFFFFFF}},
    };
    for (const Case& c : cases) {
        auto m = machine("cga");
        ASSERT_TRUE(m);
        setMode(*m, c.mode);
        m->poke(0xB8000 + 0x2000, 0x1B);  // row 1: pixels 0, 1, 2, 3
        const emu::Frame f = m->screen();
        ASSERT_EQ(f.width, 320);
        ASSERT_EQ(f.height, 200);
        for (int x = 0; x < 4; ++x) EXPECT_EQ(f.at(x, 1), c.colours[std::size_t(x)]) << int(c.mode) << " pixel " << x;
        EXPECT_EQ(f.at(0, 0), 0u);
    }
}

TEST(CgaColours, FollowTheRgbiMonitor) {
    struct Case {
        uint8_t rgbi;
        uint32_t rgb;
    };
    for (const Case c : {Case{0x0, 0x000000}, Case{0x1, 0x0000AA}, Case{0x4, 0xAA0000}, Case{0x6, 0xAA5500},
                         Case{0x7, 0xAAAAAA}, Case{0x8, 0x555555}, Case{0xE, 0xFFFF55}, Case{0xF, 0xFFFFFF}})
        EXPECT_EQ(emu::CgaCard::colourOf(c.rgbi), c.rgb) << int(c.rgbi);
}

// Vertical sync comes about 60 times a second in every BIOS mode.
TEST(CgaStatus, VerticalSyncAtSixtyHertz) {
    for (uint8_t mode : {0x03, 0x06}) {
        auto m = machine("cga");
        ASSERT_TRUE(m);
        setMode(*m, mode);
        std::vector<emu::Microseconds> starts;
        bool before = true;
        const emu::Microseconds end = m->now() + 100000;
        while (m->now() < end) {
            const bool sync = m->inb(0x3DA) & 0x08;
            if (sync && !before) starts.push_back(m->now());
            before = sync;
        }
        ASSERT_GE(starts.size(), 5u) << int(mode);
        const double period = double(starts.back() - starts.front()) / double(starts.size() - 1);
        EXPECT_NEAR(period, 16700, 300) << int(mode);
    }
}

}  // namespace
