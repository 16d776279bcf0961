// The monochrome cards: the Hercules card's graphics mode, its pages and
// its vertical sync bit, and the plain monochrome adapter that has neither.
#include "emulator/hercules.h"
#include "tests/emulator-cards/machine_rig.h"
#include "emulator/mda.h"

#include "tests/common/hercules_crtc.h"

#include <array>

using namespace cards_test;

namespace {

constexpr uint32_t white = 0xFFFFFF;

using testdata::herculesGraphicsCrtc;
using testdata::herculesTextCrtc;

void programCrtc(emu::Machine& m, const std::array<uint8_t, 12>& table) {
    for (uint8_t i = 0; i < table.size(); ++i) {
        m.outb(0x3B4, i);
        m.outb(0x3B5, table[i]);
    }
}

// The whole switch into graphics: configuration, mode with video off, the
// CRT controller, memory, then video on.
void enterGraphics(emu::Machine& m) {
    m.outb(0x3BF, 0x01);
    m.outb(0x3B8, 0x02);
    programCrtc(m, herculesGraphicsCrtc);
    for (uint32_t i = 0; i < 0x8000; ++i) m.poke(0xB0000 + i, 0);
    m.outb(0x3B8, 0x0A);
}

std::vector<emu::Microseconds> fallingEdgesOfBit7(emu::Machine& m, emu::Microseconds span) {
    std::vector<emu::Microseconds> edges;
    bool before = false;
    const emu::Microseconds end = m.now() + span;
    while (m.now() < end) {
        const bool high = m.inb(0x3BA) & 0x80;
        if (before && !high) edges.push_back(m.now());
        before = high;
    }
    return edges;
}

TEST(HerculesStatus, Bit7FollowsVerticalSyncAtFiftyHertz) {
    auto m = machine("hercules");
    ASSERT_TRUE(m);
    for (bool graphics : {false, true}) {
        if (graphics) enterGraphics(*m);
        const auto edges = fallingEdgesOfBit7(*m, 200000);
        ASSERT_GE(edges.size(), 9u) << "graphics " << graphics;
        const double period = double(edges.back() - edges.front()) / double(edges.size() - 1);
        EXPECT_NEAR(period, 20000, 600) << "graphics " << graphics;
    }
}

TEST(MdaStatus, Bit7IsNeverSet) {
    auto m = machine("mda");
    ASSERT_TRUE(m);
    const emu::Microseconds end = m->now() + 100000;
    bool horizontal = false;
    while (m->now() < end) {
        const uint8_t s = m->inb(0x3BA);
        ASSERT_FALSE(s & 0x80);
        horizontal |= s & 0x01;
    }
    EXPECT_TRUE(horizontal) << "the status register itself is there";
}

// Graphics needs every step: the configuration switch, the graphics bit and
// the CRT controller's graphics timing; video enable shows it.
TEST(HerculesGraphics, AppearsOnlyOnceFullyProgrammed) {
    struct Step {
        const char* what;
        bool configure;
        bool graphicsCrtc;
        uint8_t mode;
        bool graphics;
        int width, height;
        bool lit;
    };
    // clang-format off
    const Step steps[] = {
        {"text mode from the BIOS",            false, false, 0x28, false, 720, 350, false},
        {"graphics bit without the switch",    false, true,  0x0A, false, 405, 348, false},
        {"switch and bit, text timing",        true,  false, 0x0A, true, 1280, 350, true},
        {"everything but video enable",        true,  true,  0x02, true,  720, 348, false},
        {"everything",                         true,  true,  0x0A, true,  720, 348, true},
    };
    // clang-format on
    for (const Step& s : steps) {
        auto m = machine("hercules");
        ASSERT_TRUE(m);
        m->outb(0x3BF, s.configure ? 0x01 : 0x00);
        m->outb(0x3B8, uint8_t(s.mode & ~0x08));
        programCrtc(*m, s.graphicsCrtc ? herculesGraphicsCrtc : herculesTextCrtc);
        m->poke(0xB0000, 0xFF);  // graphics: dots 0-7 of row 0; text: character FFh
        m->outb(0x3B8, s.mode);
        const emu::Frame f = m->screen();
        EXPECT_EQ(f.graphics, s.graphics) << s.what;
        EXPECT_EQ(f.width, s.width) << s.what;
        EXPECT_EQ(f.height, s.height) << s.what;
        if (s.graphics) {
            EXPECT_EQ(f.at(3, 0) == white, s.lit) << s.what;
        }
    }
}

TEST(HerculesGraphics, ShowsTheFourWayInterleave) {
    auto m = machine("hercules");
    ASSERT_TRUE(m);
    enterGraphics(*m);
    // Row r at (r >> 2) * 90 + (r & 3) * 2000h, 90 bytes of 8 dots.
    const auto picture = noisePicture(720, 348, 7);
    for (int y = 0; y < 348; ++y)
        for (int byte = 0; byte < 90; ++byte) {
            uint8_t bits = 0;
            for (int b = 0; b < 8; ++b)
                bits = uint8_t(bits | (picture[std::size_t(y) * 720 + std::size_t(byte * 8 + b)] << (7 - b)));
            m->poke(linear(0xB000, uint16_t((y >> 2) * 90 + (y & 3) * 0x2000 + byte)), bits);
        }
    const emu::Frame f = m->screen();
    ASSERT_EQ(f.width, 720);
    ASSERT_EQ(f.height, 348);
    int wrong = 0;
    for (int y = 0; y < 348; ++y)
        for (int x = 0; x < 720; ++x)
            wrong += f.at(x, y) != (picture[std::size_t(y) * 720 + std::size_t(x)] ? white : 0u);
    EXPECT_EQ(wrong, 0);
}

// The second page at B8000h answers and shows only while the configuration
// switch allows it.
TEST(HerculesGraphics, SecondPageNeedsTheFullConfiguration) {
    auto m = machine("hercules");
    ASSERT_TRUE(m);
    enterGraphics(*m);
    m->poke(0xB8000, 0x5A);
    EXPECT_EQ(m->peek(0xB8000), 0xFF) << "page 1 not mapped with 3BFh = 01h";

    m->outb(0x3BF, 0x03);
    m->poke(0xB8000, 0x80);
    EXPECT_EQ(m->peek(0xB8000), 0x80);
    m->outb(0x3B8, 0x8A);  // graphics, video on, page 1
    EXPECT_EQ(m->screen().at(0, 0), white);
    EXPECT_EQ(m->screen().at(1, 0), 0u);

    m->outb(0x3BF, 0x01);  // page 1 switched off again: page 0 shows
    EXPECT_EQ(m->screen().at(0, 0), 0u);
}

TEST(HerculesText, ReturnsThroughTheBiosToMode07) {
    auto m = machine("hercules");
    ASSERT_TRUE(m);
    enterGraphics(*m);
    m->outb(0x3BF, 0x00);
    m->outb(0x3B8, 0x20);
    programCrtc(*m, herculesTextCrtc);
    for (uint32_t i = 0; i < 0x4000; i += 2) {
        m->poke(0xB0000 + i, 0x20);
        m->poke(0xB0000 + i + 1, 0x07);
    }
    m->outb(0x3B8, 0x28);
    setMode(*m, 0x07);
    EXPECT_EQ(currentMode(*m), 0x07);
    m->poke(0xB0000, 'Q');
    m->poke(0xB0001, 0x0F);
    const emu::Frame f = m->screen();
    EXPECT_FALSE(f.graphics);
    EXPECT_EQ(f.width, 720);
    EXPECT_EQ(f.height, 350);
    EXPECT_EQ(f.at(4, 7), white) << "an intense character lights its 9 by 14 cell";
    EXPECT_EQ(f.at(9 + 4, 7), 0u);
}

TEST(Mda, HasTextOnlyAndFourKilobytesRepeated) {
    auto m = machine("mda");
    ASSERT_TRUE(m);
    m->poke(0xB0000, 'M');
    EXPECT_EQ(m->peek(0xB1000), 'M') << "4 KB repeat across B0000h-B7FFFh";
    EXPECT_EQ(m->peek(0xB8000), 0xFF);

    m->outb(0x3BF, 0x03);
    m->outb(0x3B8, 0x0A);
    programCrtc(*m, herculesGraphicsCrtc);
    const emu::Frame f = m->screen();
    EXPECT_FALSE(f.graphics) << "no graphics at all";
    EXPECT_EQ(f.width, 45 * 9);

    setMode(*m, 0x06);
    EXPECT_EQ(currentMode(*m), 0x07) << "the monochrome BIOS has mode 07h only";
    EXPECT_EQ(m->screen().width, 720);
}

TEST(MonochromeText, AttributesPickNormalIntenseReverseAndHidden) {
    struct Case {
        uint8_t attribute;
        uint32_t inside, edge;  // middle of the cell, its left edge
    };
    // clang-format off
    const Case cases[] = {
        {0x07, emu::monoNormal, 0},
        {0x0F, emu::monoBright, 0},
        {0x70, 0, emu::monoNormal},
        {0x00, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        auto m = machine("mda");
        ASSERT_TRUE(m);
        m->poke(0xB0000, 'X');
        m->poke(0xB0001, c.attribute);
        const emu::Frame f = m->screen();
        EXPECT_EQ(f.at(4, 7), c.inside) << int(c.attribute);
        EXPECT_EQ(f.at(0, 7), c.edge) << int(c.attribute);
    }
}

}  // namespace
