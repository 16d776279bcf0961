/*
 * Lays the extended registers over the graphics controller's data port, using the index the base
 * card holds, and leaves other accesses to that card. A mode set calls selectBank() first, which
 * opens the lock, and finishModeSet() last, which closes it.
 */
#include "emulator/paradise.h"

namespace emu {

void ParadiseCard::reset() {
    SuperVgaCard::reset();
    ext_ = ParadiseRegisters{};
}

uint8_t* ParadiseCard::extended(uint8_t index) {
    switch (index) {
        case 0x09:
            return &ext_.pr0a;
        case 0x0A:
            return &ext_.pr0b;
        case 0x0B:
            return &ext_.pr1;
        case 0x0C:
            return &ext_.pr2;
        case 0x0D:
            return &ext_.pr3;
        case 0x0E:
            return &ext_.pr4;
        case 0x0F:
            return &ext_.pr5;
        default:
            return nullptr;
    }
}

bool ParadiseCard::readPort(uint16_t port, uint8_t& value, Microseconds now) {
    if (port == 0x3CF) {
        if (uint8_t* r = extended(regs_.graphicsIndex)) {
            value = *r;
            return true;
        }
    }
    return SuperVgaCard::readPort(port, value, now);
}

bool ParadiseCard::writePort(uint16_t port, uint8_t value, Microseconds now) {
    if (port == 0x3CF) {
        if (uint8_t* r = extended(regs_.graphicsIndex)) {
            // PR5 takes writes even when locked, or nothing could open the lock. A locked write to
            // the others is dropped but still counts as handled, so it does not reach the base
            // card.
            if (r == &ext_.pr5 || unlocked()) *r = value;
            return true;
        }
    }
    return SuperVgaCard::writePort(port, value, now);
}

const VgaModeParameters& ParadiseBios::chipMode() const {
    // Must stay one object: SuperVgaBios::setMode() recognises the chip's own mode by comparing
    // addresses.
    static const VgaModeParameters mode = packedMode640x480(0x5F);
    return mode;
}

void ParadiseBios::selectBank(uint8_t bank, Bus& bus) const {
    bus.out(0x3CE, 0x0F);  // PR5: open the extended registers
    bus.out(0x3CF, 0x05);
    bus.out(0x3CE, 0x09);  // PR0A: window start, 4 KB units
    // Bank 3 gives 30h, and 30h units of 4 KB start the window at 30000h.
    bus.out(0x3CF, uint8_t((bank & 0x0F) << 4));
}

void ParadiseBios::finishModeSet(Bus& bus) const {
    bus.out(0x3CE, 0x0F);  // PR5: lock the extended registers again
    bus.out(0x3CF, 0x00);
}

}  // namespace emu
