// The Trident 8900: a VGA whose sequencer has two sets of extended
// registers. Reading sequencer 0Bh (the chip version) switches to the
// new-mode set, writing it back to the old one. In the new mode, sequencer
// 0Eh holds the 64 KB bank, written with bit 1 inverted. The graphics
// controller's memory map bits (register 06h) choose between the 128 KB
// window at A0000h and the 64 KB one. BIOS mode 5Dh is 640 by 480 with 256
// colours and leaves the 128 KB map.
#pragma once

#include "emulator/super_vga.h"

#include <cstdint>

namespace emu {

struct TridentRegisters {
    uint8_t index = 0;            // 3C4h, four bits (the VGA keeps three)
    bool newMode = false;         // set by a read of 0Bh, cleared by a write
    uint8_t oldModeControl2 = 0;  // 0Dh in the old mode
    uint8_t oldModeControl1 = 0;  // 0Eh in the old mode
    uint8_t newModeControl2 = 0;  // 0Dh in the new mode
    uint8_t bank = 0;             // 0Eh in the new mode, bit 1 as stored (inverted on write)
    uint8_t powerUpMode = 0;      // 0Fh
};

class TridentCard : public SuperVgaCard {
public:
    static constexpr uint8_t chipVersion = 0x04;  // 8900C

    void reset() override;
    bool readPort(uint16_t port, uint8_t& value, Microseconds now) override;
    bool writePort(uint16_t port, uint8_t value, Microseconds now) override;

    const TridentRegisters& trident() const { return ext_; }

protected:
    uint32_t readBankBase() const override { return uint32_t(ext_.bank & 0x0F) << 16; }
    uint32_t writeBankBase() const override { return readBankBase(); }

private:
    bool readExtended(uint8_t& value);
    bool writeExtended(uint8_t value);

    TridentRegisters ext_;
};

class TridentBios : public SuperVgaBios {
protected:
    const VgaModeParameters& chipMode() const override;
    void selectBank(uint8_t bank, Bus& bus) const override;
};

}  // namespace emu
