#include "emulator/ega.h"

namespace emu {

EgaCard::EgaCard() : VgaCard(0x10000) {
    rom_[2] = 0x4000 / 512;  // a 16 KB option ROM
}

void EgaCard::reset() { VgaCard::reset(); }

// Of the EGA's ports only the two input status registers can be read.
bool EgaCard::readPort(uint16_t port, uint8_t& value, Microseconds now) {
    if (port != statusPort() && port != 0x3C2) return false;
    return VgaCard::readPort(port, value, now);
}

uint32_t EgaCard::colourOf(uint8_t value) {
    auto channel = [&](int primary, int secondary) {
        return uint32_t(((value >> primary) & 1) * 0xAA + ((value >> secondary) & 1) * 0x55);
    };
    return (channel(2, 5) << 16) | (channel(1, 4) << 8) | channel(0, 3);
}

// The attribute controller drives the monitor's six colour lines directly.
// On 200-line modes the monitor runs in its CGA-compatible form and takes
// line 4 as intensity for all three colours.
uint32_t EgaCard::outputColour(uint8_t attributeOutput) const {
    // The EGA's overflow register has no bit 9 of the display end.
    const uint32_t lines = (regs_.verticalDisplayEnd() & 0x1FF) + 1u;
    if (lines <= 200) {
        uint8_t v = attributeOutput & 0x07;
        if (attributeOutput & 0x10) v |= 0x38;
        return colourOf(v);
    }
    return colourOf(attributeOutput & 0x3F);
}

double EgaCard::dotClockMHz() const {
    // Miscellaneous output bits 2-3: 14.318 MHz (200 lines) or 16.257 MHz (350 lines).
    double clock = regs_.clockSelect() == 1 ? 16.257 : 14.318;
    return regs_.halfDotClock() ? clock / 2 : clock;
}

}  // namespace emu
