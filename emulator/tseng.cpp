#include "emulator/tseng.h"

namespace emu {

void TsengCard::reset() {
    SuperVgaCard::reset();
    ext_ = TsengRegisters{};
}

bool TsengCard::readPort(uint16_t port, uint8_t& value, Microseconds now) {
    switch (port) {
        case 0x3CD:
            value = ext_.segmentSelect;
            return true;
        default:
            return SuperVgaCard::readPort(port, value, now);
    }
}

bool TsengCard::writePort(uint16_t port, uint8_t value, Microseconds now) {
    const uint16_t modeControl = (regs_.miscOutput & 1) ? 0x3D8 : 0x3B8;
    switch (port) {
        case 0x3BF:
            ext_.herculesCompatibility = value;
            return true;
        case 0x3CD:
            if (ext_.key) ext_.segmentSelect = value;
            return true;
        default:
            break;
    }
    if (port == modeControl) {
        // The key turns on with A0h after 03h at 3BFh; any other pair
        // turns it off.
        ext_.displayModeControl = value;
        ext_.key = value == 0xA0 && ext_.herculesCompatibility == 0x03;
        return true;
    }
    return SuperVgaCard::writePort(port, value, now);
}

const VgaModeParameters& TsengBios::chipMode() const {
    static const VgaModeParameters mode = packedMode640x480(0x2E);
    return mode;
}

void TsengBios::selectBank(uint8_t bank, Bus& bus) const {
    bus.out(0x3BF, 0x03);                           // Hercules compatibility: first half of the key
    bus.out(0x3D8, 0xA0);                           // display mode control: second half of the key
    bus.out(0x3CD, uint8_t((bank & 0x0F) * 0x11));  // segment select: read and write bank
}

void TsengBios::finishModeSet(Bus& bus) const {
    bus.out(0x3BF, 0x01);  // Hercules compatibility: close the key
    bus.out(0x3D8, 0x29);  // display mode control
}

}  // namespace emu
