// The IBM EGA with 256 KB: the VGA's sequencer, graphics controller and
// CRT controller in their EGA form, 16 palette registers of 6-bit colours and
// no DAC. Most of its registers are write-only.
#pragma once

#include "emulator/vga.h"

namespace emu {

class EgaCard : public VgaCard {
public:
    EgaCard();
    void reset() override;
    bool readPort(uint16_t port, uint8_t& value, Microseconds now) override;

    // 0xRRGGBB of a 6-bit colour value rgbRGB: 0xAA for a primary bit, 0x55
    // for a secondary one.
    static uint32_t colourOf(uint8_t value);

protected:
    uint32_t outputColour(uint8_t attributeOutput) const override;
    double dotClockMHz() const override;
    uint32_t horizontalTotalExtra() const override { return 2; }
    uint32_t verticalTotalExtra() const override { return 1; }
    bool hasDac() const override { return false; }
    bool registersReadable() const override { return false; }
};

}  // namespace emu
