// String stores (REP STOSB, REP STOSW, REP MOVSB) against the same bytes
// stored one at a time: on every card, in every addressing and write mode a
// span takes, the display memory and the screen come out the same. Spans
// start anywhere, run past the end of a window and wrap within their segment.
#include "viewer/platform/pc.h"
#include "emulator/cga.h"
#include "tests/emulator-cards/machine_rig.h"
#include "emulator/vga.h"
#include "emulator/vga_bios.h"

#include <ostream>
#include <random>

using namespace cards_test;

namespace {

struct SpanCase {
    const char* machine;
    uint8_t mode;
    std::vector<std::pair<uint16_t, uint8_t>> portWrites;  // after the mode set
    const char* what;
};

const SpanCase spanCases[] = {
    {"vga", 0x12, {}, "planar, write mode 0"},
    {"vga", 0x12, {{0x3C4, 0x02}, {0x3C5, 0x05}}, "planar, map mask 0101b"},
    {"vga", 0x12, {{0x3CE, 0x00}, {0x3CF, 0x0A}, {0x3CE, 0x01}, {0x3CF, 0x0C}}, "set/reset on two planes"},
    {"vga",
     0x12,
     {{0x3CE, 0x03}, {0x3CF, 0x1B}, {0x3CE, 0x08}, {0x3CF, 0x3C}},
     "XOR with the latches, rotated, bit mask"},
    {"vga", 0x12, {{0x3CE, 0x05}, {0x3CF, 0x01}}, "write mode 1: the latches"},
    {"vga", 0x12, {{0x3CE, 0x05}, {0x3CF, 0x02}}, "write mode 2"},
    {"vga", 0x12, {{0x3CE, 0x05}, {0x3CF, 0x03}, {0x3CE, 0x00}, {0x3CF, 0x06}}, "write mode 3"},
    {"vga", 0x12, {{0x3CE, 0x06}, {0x3CF, 0x01}}, "planar, 128 KB window"},
    {"vga", 0x13, {}, "chain 4"},
    {"vga", 0x13, {{0x3C4, 0x02}, {0x3C5, 0x0A}}, "chain 4, map mask 1010b"},
    {"vga", 0x03, {}, "odd/even text"},
    {"ega", 0x10, {}, "EGA planar"},
    {"ega", 0x03, {}, "EGA text"},
    {"cga", 0x06, {}, "CGA graphics"},
    {"hercules", 0x07, {}, "Hercules text"},
    {"mda", 0x07, {}, "MDA text"},
    {"paradise", 0x5F, {}, "Paradise packed pixels"},
    {"paradise", 0x5F, {{0x3C4, 0x02}, {0x3C5, 0x06}}, "Paradise packed pixels, map mask 0110b"},
    {"tseng", 0x2E, {{0x3BF, 0x03}, {0x3D8, 0xA0}, {0x3CD, 0x75}}, "Tseng packed pixels, read bank 7, write bank 5"},
    {"trident", 0x5D, {}, "Trident packed pixels"},
    {"oak", 0x53, {}, "Oak packed pixels"},
    {"ati", 0x62, {}, "ATI packed pixels"},
    {"paradise", 0x12, {}, "Paradise planar"},
};

void PrintTo(const SpanCase& c, std::ostream* os) {
    *os << c.machine << ", mode " << std::hex << int(c.mode) << ": " << c.what;
}

// The same stores on two machines: string instructions on one, bytes on the
// other. Reads before each store load the VGA's latches alike on both.
void storeBoth(emu::Machine& strings, emu::Machine& bytes, std::mt19937& random) {
    static const uint16_t segments[] = {0xA000, 0xA800, 0xB000, 0xB800};
    const uint16_t segment = segments[random() % 4];
    const uint16_t offset = uint16_t(random() % 4 == 0 ? 0x10000 - random() % 64 : random());
    const uint16_t count = uint16_t(random() % 3 == 0 ? random() % 300 : random() % 40);
    const int kind = int(random() % 3);
    const uint16_t value = uint16_t(random());
    const uint16_t source = uint16_t(random() % 0x8000);
    for (emu::Machine* m : {&strings, &bytes}) {
        m->makeActive();
        (void)pc::peekb(segment, offset);
    }
    strings.makeActive();
    switch (kind) {
        case 0:
            pc::fillBytes(segment, offset, uint8_t(value), count);
            break;
        case 1:
            pc::fillWords(segment, offset, value, count);
            break;
        default:
            pc::moveBytes(segment, offset, 0x1000, source, count);
            break;
    }
    bytes.makeActive();
    for (uint32_t i = 0; i < (kind == 1 ? 2u * count : count); ++i) {
        const uint16_t at = uint16_t(offset + i);
        const uint8_t byte = kind == 0   ? uint8_t(value)
                             : kind == 1 ? uint8_t(value >> (i & 1) * 8)
                                         : pc::peekb(0x1000, uint16_t(source + i));
        pc::pokeb(segment, at, byte);
    }
}

class Spans : public testing::TestWithParam<SpanCase> {};

TEST_P(Spans, StoreWhatSingleBytesStore) {
    const SpanCase& c = GetParam();
    auto strings = machine(c.machine);
    auto bytes = machine(c.machine);
    ASSERT_TRUE(strings && bytes);
    std::mt19937 random(7);
    for (emu::Machine* m : {strings.get(), bytes.get()}) {
        setMode(*m, c.mode);
        for (const auto& [port, value] : c.portWrites) m->outb(port, value);
        for (uint32_t i = 0; i < 0x8000; ++i)  // the copies' source
            m->poke(0x10000 + i, uint8_t(i * 7 + (i >> 8)));
    }
    for (int store = 0; store < 400; ++store) storeBoth(*strings, *bytes, random);

    if (auto* vga = dynamic_cast<emu::VgaCard*>(&strings->card())) {
        auto* other = dynamic_cast<emu::VgaCard*>(&bytes->card());
        ASSERT_TRUE(other);
        for (int plane = 0; plane < 4; ++plane)
            for (uint32_t a = 0; a < vga->planeBytes(); ++a)
                ASSERT_EQ(vga->planeByte(plane, a), other->planeByte(plane, a)) << "plane " << plane << " at " << a;
    } else {
        for (uint32_t a = 0xA0000; a < 0xC0000; ++a)
            ASSERT_EQ(strings->peek(a), bytes->peek(a)) << "at " << std::hex << a;
    }
    EXPECT_EQ(strings->screen().pixels, bytes->screen().pixels);
}

INSTANTIATE_TEST_SUITE_P(EveryCard, Spans, testing::ValuesIn(spanCases),
                         [](const testing::TestParamInfo<SpanCase>& info) { return std::to_string(info.index); });

}  // namespace

namespace {

// Two cards whose windows overlap: a CGA first on the bus (B8000h-BFFFFh)
// and a VGA behind it mapping all of A0000h-BFFFFh. A string store that
// begins where only the VGA answers and runs on into the CGA's window must
// leave each byte with the card that a single write reaches: the CGA, as
// the first one asked, takes every byte from B8000h.
emu::Hardware cgaBeforeVga() {
    emu::Hardware h;
    h.cards.push_back(std::make_unique<emu::CgaCard>());
    h.cards.push_back(std::make_unique<emu::VgaCard>());
    h.videoBios = std::make_unique<emu::VgaBios>();
    return h;
}

TEST(SpansOverOverlappingCards, GoWhereSingleWritesGo) {
    emu::Machine strings(cgaBeforeVga());
    emu::Machine bytes(cgaBeforeVga());
    for (emu::Machine* m : {&strings, &bytes}) {
        m->outb(0x3CE, 0x06);  // graphics controller miscellaneous: memory map 0, 128 KB
        m->outb(0x3CF, 0x01);
    }
    strings.makeActive();
    pc::fillBytes(0xB7F0, 0x00F0, 0x5A, 0x40);  // B7FF0h-B802Fh
    bytes.makeActive();
    for (uint16_t i = 0; i < 0x40; ++i) pc::pokeb(0xB7F0, uint16_t(0x00F0 + i), 0x5A);

    auto& vga = dynamic_cast<emu::VgaCard&>(*strings.bus().cards()[1]);
    auto& otherVga = dynamic_cast<emu::VgaCard&>(*bytes.bus().cards()[1]);
    for (int plane = 0; plane < 4; ++plane)
        for (uint32_t a = 0; a < vga.planeBytes(); ++a)
            ASSERT_EQ(vga.planeByte(plane, a), otherVga.planeByte(plane, a)) << "plane " << plane << " at " << a;
    for (uint32_t a = 0xB8000; a < 0xB8040; ++a) EXPECT_EQ(strings.peek(a), bytes.peek(a)) << std::hex << a;
    EXPECT_EQ(strings.peek(0xB8000), 0x5A) << "the CGA has the bytes from B8000h";
}

}  // namespace
