// What answers on the bus of each machine, and what floats (reads FFh), as
// a DOS program finds it at start-up: the video ROM, the monochrome and
// colour memory windows, the monochrome status port, the BIOS's current
// mode and its state information call.
#include "tests/emulator-cards/machine_rig.h"

#include <array>

using namespace cards_test;

namespace {

// Writes the alternating pattern of a memory probe over 16 words and reads
// each back, as a program looking for video memory does.
bool memoryAnswers(emu::Machine& m, uint16_t segment) {
    uint16_t pattern = 0xFF00;
    for (uint16_t offset = 0; offset < 32; offset += 2) {
        m.poke(linear(segment, offset), uint8_t(pattern));
        m.poke(linear(segment, uint16_t(offset + 1)), uint8_t(pattern >> 8));
        uint16_t back =
            uint16_t(m.peek(linear(segment, offset)) | (m.peek(linear(segment, uint16_t(offset + 1))) << 8));
        if (back != pattern) return false;
        pattern = uint16_t(~pattern);
    }
    return true;
}

uint16_t romWord(emu::Machine& m, uint16_t offset) {
    return uint16_t(m.peek(linear(0xC000, offset)) | (m.peek(linear(0xC000, uint16_t(offset + 1))) << 8));
}

struct BusCase {
    const char* machine;
    bool videoRom;      // 0xAA55 at C000h:0000h
    bool monoMemory;    // B000h answers
    bool colourMemory;  // B800h answers
    bool monoStatus;    // 3BAh answers (does not read FFh)
    uint8_t startMode;  // INT 10h AH=0Fh after power-on
    bool stateCall;     // INT 10h AX=1B00h answers with AL = 1Bh
};

// clang-format off
constexpr BusCase busCases[] = {
    {"cga",      false, false, true,  false, 0x03, false},
    {"mda",      false, true,  false, true,  0x07, false},
    {"hercules", false, true,  false, true,  0x07, false},
    {"ega",      true,  false, true,  false, 0x03, false},
    {"vga",      true,  false, true,  false, 0x03, true},
    {"paradise", true,  false, true,  false, 0x03, true},
    {"ati",      true,  false, true,  false, 0x03, true},
    {"trident",  true,  false, true,  false, 0x03, true},
    {"tseng",    true,  false, true,  false, 0x03, true},
    {"oak",      true,  false, true,  false, 0x03, true},
};
// clang-format on

class BusAtPowerOn : public ::testing::TestWithParam<BusCase> {};

TEST_P(BusAtPowerOn, AnswersWhereItsCardDecodesAndFloatsElsewhere) {
    const BusCase& c = GetParam();
    auto m = machine(c.machine);
    ASSERT_TRUE(m);
    EXPECT_EQ(romWord(*m, 0) == 0xAA55, c.videoRom);
    if (!c.videoRom) {
        EXPECT_EQ(romWord(*m, 0), 0xFFFF) << "no ROM: the bus floats";
    }
    EXPECT_EQ(currentMode(*m), c.startMode);

    bool status = false;
    for (int i = 0; i < 2000 && !status; ++i) status = m->inb(0x3BA) != 0xFF;
    EXPECT_EQ(status, c.monoStatus);

    emu::Registers r;
    r.ax = 0x1B00;
    std::array<uint8_t, 64> buffer{};
    r.data = buffer.data();
    m->biosInt(0x10, r);
    EXPECT_EQ(uint8_t(r.ax) == 0x1B, c.stateCall);

    EXPECT_EQ(memoryAnswers(*m, 0xB000), c.monoMemory);
    EXPECT_EQ(memoryAnswers(*m, 0xB800), c.colourMemory);
}

INSTANTIATE_TEST_SUITE_P(Machines, BusAtPowerOn, ::testing::ValuesIn(busCases),
                         [](const auto& info) { return std::string(info.param.machine); });

TEST(Registry, OffersEveryCardFamily) {
    auto names = emu::Machine::names();
    for (const char* name : {"cga", "hercules", "mda", "paradise", "ati", "trident", "tseng", "oak"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST(SuperVgaBios, ReportsTheVgaModesIncluding11h) {
    for (const char* name : {"paradise", "ati", "trident", "tseng", "oak"}) {
        auto m = machine(name);
        ASSERT_TRUE(m);
        emu::Registers r;
        r.ax = 0x1B00;
        std::array<uint8_t, 64> buffer{};
        r.data = buffer.data();
        m->biosInt(0x10, r);
        ASSERT_EQ(uint8_t(r.ax), 0x1B) << name;
        const uint32_t table = linear(uint16_t(buffer[2] | (buffer[3] << 8)), uint16_t(buffer[0] | (buffer[1] << 8)));
        EXPECT_TRUE(m->peek(table + 2) & 0x02) << name << ": mode 11h";
        EXPECT_TRUE(m->peek(table + 0) & 0x80) << name << ": mode 07h";
    }
}

TEST(AtiRom, NamesTheExtendedRegisterPortAndCarriesTheSignature) {
    auto m = machine("ati");
    ASSERT_TRUE(m);
    EXPECT_EQ(romWord(*m, 0x10), 0x01CE);
    std::string signature;
    for (uint16_t i = 0; i < 9; ++i) signature += char(m->peek(linear(0xC000, uint16_t(0x31 + i))));
    EXPECT_EQ(signature, "761295520");
}

// The colour card's registers live at 3Dxh only; the monochrome cards' at 3Bxh.
TEST(CardPorts, StatusRegistersSitWhereTheirCardsDecode) {
    auto cga = machine("cga");
    ASSERT_TRUE(cga);
    bool retrace = false;
    for (int i = 0; i < 40000 && !retrace; ++i) {
        uint8_t s = cga->inb(0x3DA);
        ASSERT_NE(s, 0xFF);
        retrace = s & 0x08;
    }
    EXPECT_TRUE(retrace) << "vertical sync seen within a frame";

    for (const char* name : {"mda", "hercules"}) {
        auto m = machine(name);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->inb(0x3DA), 0xFF) << name;
        EXPECT_EQ(m->inb(0x3D5), 0xFF) << name;
    }
}

// The bus asks a card only about the ports its decoder's ranges name, so a
// port outside them must be one the card never answers, in either of the
// VGA's port placements (misc output bit 0).
TEST(CardPorts, NoCardAnswersOutsideItsDecoderRanges) {
    for (const std::string& name : emu::Machine::names()) {
        auto m = machine(name);
        ASSERT_TRUE(m);
        emu::Card& card = m->card();
        std::vector<bool> decoded(0x10000, false);
        for (const emu::PortRange& range : card.portRanges())
            for (uint32_t port = range.first; port <= range.last; ++port) decoded[port] = true;
        for (const uint8_t miscOutput : {0x67, 0x66}) {
            card.writePort(0x3C2, miscOutput, 0);
            int answered = 0;
            for (uint32_t port = 0; port < 0x10000; ++port) {
                if (decoded[port]) continue;
                uint8_t value = 0;
                if (card.readPort(uint16_t(port), value, 0) && ++answered <= 3)
                    ADD_FAILURE() << name << " answers a read of " << std::hex << port;
                if (card.writePort(uint16_t(port), 0x00, 0) && ++answered <= 3)
                    ADD_FAILURE() << name << " takes a write to " << std::hex << port;
            }
            EXPECT_EQ(answered, 0) << name << " with misc output " << std::hex << int(miscOutput);
        }
    }
}

}  // namespace
