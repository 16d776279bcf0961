// Address and port decoding: what answers where, and what floats.
#include "tests/emulator/machine_fixture.h"

#include "viewer/platform/pc.h"
#include "emulator/bus.h"
#include "emulator/cga.h"
#include "emulator/vga.h"

#include <memory>
#include <string>

namespace emu::testing {
namespace {

struct Floating {
    const char* machine;
    uint32_t address;
};

class FloatingMemory : public ::testing::TestWithParam<Floating> {};

TEST_P(FloatingMemory, ReadsFF) {
    auto m = makeMachine(GetParam().machine);
    m->poke(GetParam().address, 0x12);
    EXPECT_EQ(m->peek(GetParam().address), 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Vga, FloatingMemory,
                         ::testing::Values(Floating{"vga", 0xD0000},  // no option ROM there
                                           Floating{"vga", 0xC8000},  // past the video ROM
                                           Floating{"vga", 0xB0000},  // text mode 03h decodes B8000h only
                                           Floating{"ega", 0xE0000}, Floating{"ega", 0xB0000}));

TEST(Memory, RamHoldsWhatIsWrittenAndRomDoesNot) {
    auto m = makeMachine("vga");
    pc::pokew(0x1234, 0x0010, 0xBEEF);
    EXPECT_EQ(pc::peekw(0x1234, 0x0010), 0xBEEF);
    EXPECT_EQ(m->peek(0x12350), 0xEF);  // segment:offset is segment x 16 + offset
    const uint8_t romByte = m->peek(0xFFF00);
    m->poke(0xFFF00, uint8_t(~romByte));
    EXPECT_EQ(m->peek(0xFFF00), romByte);
}

TEST(Memory, WordAccessWrapsWithinTheSegment) {
    auto m = makeMachine("vga");
    pc::pokew(0x2000, 0xFFFF, 0x5AA5);
    EXPECT_EQ(m->peek(0x2FFFF), 0xA5);
    EXPECT_EQ(m->peek(0x20000), 0x5A);
    EXPECT_EQ(pc::peekw(0x2000, 0xFFFF), 0x5AA5);
}

TEST(Memory, MoveBytesCopiesAscending) {
    auto m = makeMachine("vga");
    for (uint16_t i = 0; i < 8; ++i) pc::pokeb(0x3000, i, uint8_t(i + 1));
    pc::moveBytes(0x3000, 2, 0x3000, 0, 6);  // overlapping upwards: REP MOVSB repeats the start
    const uint8_t want[8] = {1, 2, 1, 2, 1, 2, 1, 2};
    for (uint16_t i = 0; i < 8; ++i) EXPECT_EQ(pc::peekb(0x3000, i), want[i]) << i;
}

TEST(VideoRom, SignatureOnCardsWithABios) {
    for (const char* name : {"vga", "ega"}) {
        auto m = makeMachine(name);
        EXPECT_EQ(pc::peekw(0xC000, 0x0000), 0xAA55) << name;
    }
}

struct FloatingPort {
    const char* machine;
    uint16_t port;
};

class FloatingPorts : public ::testing::TestWithParam<FloatingPort> {};

TEST_P(FloatingPorts, ReadFF) {
    auto m = makeMachine(GetParam().machine);
    pc::outb(GetParam().port, 0x00);
    EXPECT_EQ(pc::inb(GetParam().port), 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Ports, FloatingPorts,
                         ::testing::Values(FloatingPort{"vga", 0x0300},
                                           FloatingPort{"vga", 0x3BA},  // mono status on a colour setup
                                           FloatingPort{"vga", 0x3B5}, FloatingPort{"vga", 0x3DF},
                                           FloatingPort{"ega", 0x3C5},  // EGA registers are write-only
                                           FloatingPort{"ega", 0x3CF}, FloatingPort{"ega", 0x3CC},
                                           FloatingPort{"ega", 0x3C9}));  // and it has no DAC

TEST(Ports, WordWriteIsIndexThenData) {
    auto m = makeMachine("vga");
    pc::outw(0x3C4, 0x0502);  // map mask 05h
    EXPECT_EQ(sequencer(2), 0x05);
    pc::outw(0x3CE, 0x0F08);  // bit mask 0Fh
    EXPECT_EQ(graphics(8), 0x0F);
}

TEST(Ports, CrtcMovesWithMiscOutputBit0) {
    auto m = makeMachine("vga");
    const uint8_t misc = pc::inb(0x3CC);
    ASSERT_TRUE(misc & 1);
    EXPECT_NE(pc::inb(0x3DA), 0xFF);
    pc::outb(0x3C2, uint8_t(misc & ~1));  // CRTC and status at 3Bxh
    EXPECT_EQ(pc::inb(0x3DA), 0xFF);
    pc::outb(0x3B4, 0x13);
    EXPECT_EQ(pc::inb(0x3B5), 0x28);
}

// The bus takes the first card's DAC ports straight to its DAC; a VGA
// behind another card is reached through its own port decoding. Either way
// an entry written at 3C8h/3C9h reads back at 3C7h/3C9h and shows.
class DacOnTheBus : public ::testing::TestWithParam<bool> {};

TEST_P(DacOnTheBus, AnEntryWrittenReadsBackAndShows) {
    Bus bus;
    if (GetParam()) bus.plug(std::make_unique<CgaCard>());  // decodes no DAC port
    auto vga = std::make_unique<VgaCard>();
    const VgaCard& card = *vga;
    bus.plug(std::move(vga));

    bus.out(0x3C8, 0x05);  // DAC write index
    bus.out(0x3C9, 0x3F);  // red, green, blue
    bus.out(0x3C9, 0x20);
    bus.out(0x3C9, 0x01);
    EXPECT_EQ(bus.in(0x3C8), 0x06) << "the write index steps on after blue";
    EXPECT_EQ(card.dacColour(5), 0xFF8204u);

    bus.out(0x3C7, 0x05);  // DAC read index
    EXPECT_EQ(bus.in(0x3C7), 0x03) << "DAC state: reading";
    const uint8_t red = bus.in(0x3C9), green = bus.in(0x3C9), blue = bus.in(0x3C9);
    EXPECT_EQ(red, 0x3F);
    EXPECT_EQ(green, 0x20);
    EXPECT_EQ(blue, 0x01);

    bus.out(0x3C6, 0x0F);  // DAC pixel mask
    EXPECT_EQ(bus.in(0x3C6), 0x0F);
}

INSTANTIATE_TEST_SUITE_P(Place, DacOnTheBus, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "BehindAnotherCard" : "FirstCard");
                         });

TEST(PostCodes, RecordedAndHandedToTheHost) {
    struct Hooks : HostHooks {
        std::vector<uint8_t> seen;
        void postCode(uint8_t code, Machine&) override { seen.push_back(code); }
    } hooks;
    auto m = makeMachine("vga");
    m->setHooks(&hooks);
    pc::outb(0x80, 3);
    pc::outb(0x80, 8);
    EXPECT_EQ(m->postCodes(), (std::vector<uint8_t>{3, 8}));
    EXPECT_EQ(hooks.seen, (std::vector<uint8_t>{3, 8}));
}

TEST(Registry, KnowsTheBaseMachines) {
    auto names = Machine::names();
    EXPECT_NE(std::find(names.begin(), names.end(), "vga"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "ega"), names.end());
    EXPECT_EQ(Machine::create("nonesuch"), nullptr);
}

}  // namespace
}  // namespace emu::testing

namespace emu::testing {
namespace {

TEST(Trace, RecordsTheProgramsCallsInOrder) {
    using K = TraceEntry::Kind;
    auto m = makeMachine("vga");
    pc::outb(0x3C4, 0x02);  // before the trace: not recorded
    m->setTracing(true);
    pc::disableInterrupts();
    pc::outw(0x3CE, 0x050F);
    const uint8_t misc = pc::inb(0x3CC);
    pc::enableInterrupts();
    setMode(0x13);  // the BIOS's own port writes stay out of the trace
    m->setTracing(false);
    pc::outb(0x3C4, 0x02);
    const std::vector<TraceEntry> want = {
        {K::disableInterrupts, 0, 0, true}, {K::portWrite, 0x3CE, 0x0F, false}, {K::portWrite, 0x3CF, 0x05, false},
        {K::portRead, 0x3CC, misc, false},  {K::enableInterrupts, 0, 0, false}, {K::interrupt, 0x10, 0x0013, true},
    };
    EXPECT_EQ(m->trace(), want);
}

}  // namespace
}  // namespace emu::testing
