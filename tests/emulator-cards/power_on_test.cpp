// A card is plugged into the bus as it is built, and a machine's reset puts
// it back with reset(): both must be the same power-on state. A card that
// has been written all over and then reset answers every register and shows
// the same screen as a card just built.
#include "emulator/ati.h"
#include "emulator/cga.h"
#include "emulator/ega.h"
#include "emulator/hercules.h"
#include "emulator/mda.h"
#include "emulator/oak.h"
#include "emulator/paradise.h"
#include "emulator/trident.h"
#include "emulator/tseng.h"
#include "emulator/vga.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The ports a card's decoder covers among the adapters' ports (0100h-03FFh).
std::vector<uint16_t> adapterPorts(const emu::Card& card) {
    std::vector<uint16_t> ports;
    for (const emu::PortRange& range : card.portRanges())
        for (uint32_t port = std::max<uint32_t>(range.first, 0x100); port <= std::min<uint32_t>(range.last, 0x3FF);
             ++port)
            ports.push_back(uint16_t(port));
    return ports;
}

// What the card answers: its video windows read byte by byte, then every
// port taken as an index register in turn, each of its 256 values followed
// by a read of the port above it (the data register of an index/data pair),
// then a read of every port.
std::vector<int> probe(emu::Card& card) {
    std::vector<int> seen;
    for (uint32_t address = 0xA0000; address < 0xC0000; ++address) {
        uint8_t value = 0;
        seen.push_back(card.readMemory(address, value) ? value : -1);
    }
    const std::vector<uint16_t> ports = adapterPorts(card);
    for (uint16_t port : ports) {
        for (int index = 0; index < 256; ++index) {
            card.writePort(port, uint8_t(index), 0);
            uint8_t value = 0;
            seen.push_back(card.readPort(uint16_t(port + 1), value, 0) ? value : -1);
        }
    }
    for (uint16_t port : ports) {
        uint8_t value = 0;
        seen.push_back(card.readPort(port, value, 0) ? value : -1);
    }
    return seen;
}

// Every port written with all bits set, twice (an index, then its data), and
// the video windows filled (on a VGA, every bit into all four planes).
void scribble(emu::Card& card) {
    for (int pass = 0; pass < 2; ++pass)
        for (uint16_t port : adapterPorts(card)) card.writePort(port, 0xFF, 0);
    card.writePort(0x3C4, 0x02, 0);  // sequencer index: map mask
    card.writePort(0x3C5, 0x0F, 0);  // every plane
    card.writePort(0x3CE, 0x08, 0);  // graphics controller index: bit mask
    card.writePort(0x3CF, 0xFF, 0);  // every bit from the CPU
    for (uint32_t address = 0xA0000; address < 0xC0000; address += 7) card.writeMemory(address, 0xA5);
}

struct CardCase {
    const char* name;
    std::function<std::unique_ptr<emu::Card>()> build;
};

void PrintTo(const CardCase& c, std::ostream* out) { *out << c.name; }

template <typename C>
CardCase cardCase(const char* name) {
    return {name, [] { return std::make_unique<C>(); }};
}

const CardCase cardCases[] = {
    cardCase<emu::CgaCard>("cga"), cardCase<emu::MdaCard>("mda"),         cardCase<emu::HerculesCard>("hercules"),
    cardCase<emu::EgaCard>("ega"), cardCase<emu::VgaCard>("vga"),         cardCase<emu::ParadiseCard>("paradise"),
    cardCase<emu::AtiCard>("ati"), cardCase<emu::TridentCard>("trident"), cardCase<emu::TsengCard>("tseng"),
    cardCase<emu::OakCard>("oak"),
};

class PowerOn : public testing::TestWithParam<CardCase> {};

TEST_P(PowerOn, AResetCardIsTheCardAsBuilt) {
    auto built = GetParam().build();
    auto reset = GetParam().build();
    scribble(*reset);
    reset->reset();

    const emu::Frame builtScreen = built->screen();
    const emu::Frame resetScreen = reset->screen();
    EXPECT_EQ(resetScreen.width, builtScreen.width);
    EXPECT_EQ(resetScreen.height, builtScreen.height);
    EXPECT_TRUE(resetScreen.pixels == builtScreen.pixels) << "the screens differ";
    EXPECT_TRUE(probe(*reset) == probe(*built)) << "a register differs";
}

INSTANTIATE_TEST_SUITE_P(Cards, PowerOn, testing::ValuesIn(cardCases),
                         [](const testing::TestParamInfo<CardCase>& info) { return std::string(info.param.name); });

}  // namespace
