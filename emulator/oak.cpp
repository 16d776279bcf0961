/*
 * Adds an index and data port pair to the Super VGA card and passes the other ports on to it. The
 * bank that OakBios writes to register 11h comes back through the card's bank base methods, which
 * place the A000h window in memory.
 */
#include "emulator/oak.h"

namespace emu {

void OakCard::reset() {
    SuperVgaCard::reset();
    ext_ = OakRegisters{};
}

bool OakCard::readPort(uint16_t port, uint8_t& value, Microseconds now) {
    switch (port) {
        case 0x3DE:
            value = uint8_t((chipVersion << 5) | ext_.index);
            return true;
        case 0x3DF:
            value = ext_.ext[ext_.index];
            return true;
        default:
            return SuperVgaCard::readPort(port, value, now);
    }
}

bool OakCard::writePort(uint16_t port, uint8_t value, Microseconds now) {
    switch (port) {
        case 0x3DE:
            // Five bits keep the index inside the 32 entries of ext.
            ext_.index = value & 0x1F;
            return true;
        case 0x3DF:
            ext_.ext[ext_.index] = value;
            return true;
        default:
            return SuperVgaCard::writePort(port, value, now);
    }
}

const VgaModeParameters& OakBios::chipMode() const {
    static const VgaModeParameters mode = packedMode640x480(0x53);
    return mode;
}

void OakBios::selectBank(uint8_t bank, Bus& bus) const {
    bus.out(0x3DE, 0x11);  // segment register: read bank low, write bank high
    // Bank 3 gives 33h, so reads and writes both start at 30000h.
    bus.out(0x3DF, uint8_t((bank & 0x0F) * 0x11));
}

}  // namespace emu
