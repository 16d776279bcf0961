#include "emulator/ati.h"

#include <cstring>

namespace emu {

AtiCard::AtiCard() {
    // The ROM's word at 0010h names the extended register port; the ATI
    // signature stands at 0031h.
    rom_[0x10] = uint8_t(extendedPort);
    rom_[0x11] = uint8_t(extendedPort >> 8);
    static constexpr char signature[] = "761295520";
    std::memcpy(&rom_[0x31], signature, sizeof signature - 1);
    rom_[0x40] = '3';  // VGA Wonder, 28800 chip
    rom_[0x41] = '1';
}

void AtiCard::reset() {
    SuperVgaCard::reset();
    ext_ = AtiRegisters{};
}

uint8_t* AtiCard::extended(uint8_t index) {
    switch (index) {
        case 0xA0:
        case 0xA1:
        case 0xA2:
        case 0xA3:
        case 0xA4:
        case 0xA5:
        case 0xA6:
        case 0xA7:
        case 0xA8:
        case 0xA9:
        case 0xAA:
        case 0xAB:
        case 0xAC:
        case 0xAD:
        case 0xAE:
        case 0xAF:
        case 0xB0:  // 256-colour and memory size
        case 0xB1:  // display control
        case 0xB2:  // bank: bits 1-4
        case 0xB3:
        case 0xB4:
        case 0xB5:
        case 0xB6:
        case 0xB7:
        case 0xB8:  // write protection
        case 0xB9:
        case 0xBA:
        case 0xBB:
        case 0xBC:
        case 0xBD:
        case 0xBE:  // dual-bank enable (not modelled)
        case 0xBF:
            return &ext_.ext[index - 0xA0];
        default:
            return nullptr;
    }
}

// The VGA's ports and the extended register pair at 01CEh/01CFh.
std::span<const PortRange> AtiCard::portRanges() const {
    static constexpr PortRange ranges[] = {{extendedPort, extendedPort + 1}, {0x3B0, 0x3DF}};
    return ranges;
}

bool AtiCard::readPort(uint16_t port, uint8_t& value, Microseconds now) {
    switch (port) {
        case extendedPort:
            value = ext_.index;
            return true;
        case extendedPort + 1: {
            uint8_t* r = extended(ext_.index);
            value = r ? *r : 0xFF;
            return true;
        }
        default:
            return SuperVgaCard::readPort(port, value, now);
    }
}

bool AtiCard::writePort(uint16_t port, uint8_t value, Microseconds now) {
    switch (port) {
        case extendedPort:
            ext_.index = value;
            return true;
        case extendedPort + 1:
            if (uint8_t* r = extended(ext_.index)) *r = value;
            return true;
        default:
            return SuperVgaCard::writePort(port, value, now);
    }
}

const VgaModeParameters& AtiBios::chipMode() const {
    static const VgaModeParameters mode = packedMode640x480(0x62);
    return mode;
}

void AtiBios::selectBank(uint8_t bank, Bus& bus) const {
    bus.out(AtiCard::extendedPort, 0xB2);  // extended register B2h: bank in bits 1-4
    const uint8_t kept = bus.in(AtiCard::extendedPort + 1) & 0xE1;
    bus.out(AtiCard::extendedPort + 1, uint8_t(kept | ((bank & 0x0F) << 1)));
}

}  // namespace emu
