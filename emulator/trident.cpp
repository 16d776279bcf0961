/*
 * Handles the chip's own sequencer registers in front of the VGA's: an access to 3C5h tries them
 * first and falls through to the base card when the index is not one of theirs. The newMode flag,
 * switched by accesses to index 0Bh, decides which registers 0Dh and 0Eh reach, so the BIOS half
 * must read 0Bh before it writes a bank.
 */
#include "emulator/trident.h"

namespace emu {

void TridentCard::reset() {
    SuperVgaCard::reset();
    ext_ = TridentRegisters{};
}

// Sequencer indices 08h-0Fh are the chip's; false for the VGA's own.
bool TridentCard::readExtended(uint8_t& value) {
    switch (ext_.index) {
        case 0x0B:
            ext_.newMode = true;
            value = chipVersion;
            return true;
        case 0x0D:
            value = ext_.newMode ? ext_.newModeControl2 : ext_.oldModeControl2;
            return true;
        case 0x0E:
            value = ext_.newMode ? uint8_t(ext_.bank ^ 0x02) : ext_.oldModeControl1;
            return true;
        case 0x0F:
            value = ext_.powerUpMode;
            return true;
        case 0x08:
        case 0x09:
        case 0x0A:
        case 0x0C:
            value = 0x00;
            return true;
        default:
            return false;
    }
}

bool TridentCard::writeExtended(uint8_t value) {
    switch (ext_.index) {
        case 0x0B:
            ext_.newMode = false;
            return true;
        case 0x0D:
            (ext_.newMode ? ext_.newModeControl2 : ext_.oldModeControl2) = value;
            return true;
        case 0x0E:
            // The bank is kept with bit 1 turned back: writing 07h stores bank 5, and a read gives
            // 07h again.
            if (ext_.newMode)
                ext_.bank = uint8_t(value ^ 0x02);
            else
                ext_.oldModeControl1 = value;
            return true;
        case 0x0F:
            ext_.powerUpMode = value;
            return true;
        case 0x08:
        case 0x09:
        case 0x0A:
        case 0x0C:
            return true;
        default:
            return false;
    }
}

bool TridentCard::readPort(uint16_t port, uint8_t& value, Microseconds now) {
    if (port == 0x3C4) {
        value = ext_.index;
        return true;
    }
    if (port == 0x3C5 && readExtended(value)) return true;
    return SuperVgaCard::readPort(port, value, now);
}

bool TridentCard::writePort(uint16_t port, uint8_t value, Microseconds now) {
    // Four index bits are kept here because the base card masks with 07h, which would turn 0Bh
    // into 03h.
    if (port == 0x3C4) ext_.index = value & 0x0F;  // and the VGA's own index below
    if (port == 0x3C5 && writeExtended(value)) return true;
    return SuperVgaCard::writePort(port, value, now);
}

const VgaModeParameters& TridentBios::chipMode() const {
    // The 01h leaves the memory map at 128 KB; selectBank adds bit 2 when it needs the 64 KB
    // window.
    static const VgaModeParameters mode = packedMode640x480(0x5D, 0x01);
    return mode;
}

void TridentBios::selectBank(uint8_t bank, Bus& bus) const {
    bus.out(0x3CE, 0x06);  // graphics controller miscellaneous: 64 KB map at A0000h
    bus.out(0x3CF, uint8_t(bus.in(0x3CF) | 0x04));
    // Without this read, the write to 0Eh could reach the old-mode register and the bank would not
    // move.
    bus.out(0x3C4, 0x0B);  // version register: a read selects the new-mode registers
    bus.in(0x3C5);
    bus.out(0x3C4, 0x0E);  // new mode control 1: bank, bit 1 inverted
    bus.out(0x3C5, uint8_t((bank & 0x0F) ^ 0x02));
}

}  // namespace emu
