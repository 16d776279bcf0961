// The Paradise (Western Digital) PVGA1A: a VGA whose extended registers
// PR0A-PR5 sit at graphics controller indices 09h-0Fh. PR5 (0Fh) locks
// them: they take writes only while its low three bits hold 5. PR0A (09h) is
// the start of the A000h window in 4 KB units. BIOS mode 5Fh is 640 by 480
// with 256 colours.
#pragma once

#include "emulator/super_vga.h"

#include <cstdint>

namespace emu {

struct ParadiseRegisters {
    uint8_t pr0a = 0;    // GC 09h: window A start, 4 KB units
    uint8_t pr0b = 0;    // GC 0Ah: window B start (dual-window mapping, not modelled)
    uint8_t pr1 = 0xC0;  // GC 0Bh: memory size, bits 6-7 = 512 KB
    uint8_t pr2 = 0;     // GC 0Ch: video select
    uint8_t pr3 = 0;     // GC 0Dh: CRT lock control
    uint8_t pr4 = 0;     // GC 0Eh: video control
    uint8_t pr5 = 0;     // GC 0Fh: lock, 05h opens PR0A-PR4
};

class ParadiseCard : public SuperVgaCard {
public:
    void reset() override;
    bool readPort(uint16_t port, uint8_t& value, Microseconds now) override;
    bool writePort(uint16_t port, uint8_t value, Microseconds now) override;

    const ParadiseRegisters& paradise() const { return ext_; }

protected:
    uint32_t readBankBase() const override { return uint32_t(ext_.pr0a & 0x7F) << 12; }
    uint32_t writeBankBase() const override { return readBankBase(); }

private:
    bool unlocked() const { return (ext_.pr5 & 0x07) == 0x05; }
    uint8_t* extended(uint8_t index);

    ParadiseRegisters ext_;
};

class ParadiseBios : public SuperVgaBios {
protected:
    const VgaModeParameters& chipMode() const override;
    void selectBank(uint8_t bank, Bus& bus) const override;
    void finishModeSet(Bus& bus) const override;
};

}  // namespace emu
