// The Tseng Labs ET4000: a VGA whose extended registers open with the
// "KEY": 03h written to the Hercules compatibility port 3BFh, then A0h to
// the display mode control port 3D8h. The segment select register 3CDh then
// takes the 64 KB read bank in its high four bits and the write bank in its
// low four. BIOS mode 2Eh is 640 by 480 with 256 colours.
#pragma once

#include "emulator/super_vga.h"

#include <cstdint>

namespace emu {

struct TsengRegisters {
    uint8_t herculesCompatibility = 0;  // 3BFh
    uint8_t displayModeControl = 0;     // 3D8h (3B8h in monochrome modes)
    bool key = false;                   // extended registers open
    uint8_t segmentSelect = 0;          // 3CDh: 7-4 read bank, 3-0 write bank
};

class TsengCard : public SuperVgaCard {
public:
    void reset() override;
    bool readPort(uint16_t port, uint8_t& value, Microseconds now) override;
    bool writePort(uint16_t port, uint8_t value, Microseconds now) override;

    const TsengRegisters& tseng() const { return ext_; }

protected:
    uint32_t readBankBase() const override { return uint32_t(ext_.segmentSelect >> 4) << 16; }
    uint32_t writeBankBase() const override { return uint32_t(ext_.segmentSelect & 0x0F) << 16; }

private:
    TsengRegisters ext_;
};

class TsengBios : public SuperVgaBios {
protected:
    const VgaModeParameters& chipMode() const override;
    void selectBank(uint8_t bank, Bus& bus) const override;
    void finishModeSet(Bus& bus) const override;
};

}  // namespace emu
