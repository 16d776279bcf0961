// The IBM Color Graphics Adapter: 16 KB of display memory at B8000h
// (repeated up to BFFFFh), a 6845 CRT controller at 3D4h/3D5h, the mode
// control register 3D8h, the colour select register 3D9h and the status
// register 3DAh. It has no ROM of its own: the motherboard BIOS drives it.
#pragma once

#include "emulator/card.h"
#include "emulator/mc6845.h"

#include <array>
#include <cstdint>

namespace emu {

struct CgaRegisters {
    Mc6845 crtc;               // 3D0h-3D7h: even ports the address, odd ports the data register
    uint8_t modeControl = 0;   // 3D8h: 0 80 columns, 1 graphics, 2 monochrome, 3 video enable, 4 640 dots, 5 blink
    uint8_t colourSelect = 0;  // 3D9h: 0-3 background/foreground, 4 intensity, 5 palette
};

class CgaCard : public Card {
public:
    static constexpr uint32_t memoryBase = 0xB8000;
    static constexpr uint32_t memoryBytes = 0x4000;
    static constexpr uint32_t windowEnd = 0xC0000;
    // The 16 colours of the RGBI monitor: 0xAA for a colour bit, 0x55 more
    // for intensity; colour 6 shows brown.
    static uint32_t colourOf(uint8_t rgbi);

    void reset() override;
    bool readPort(uint16_t port, uint8_t& value, Microseconds now) override;
    bool writePort(uint16_t port, uint8_t value, Microseconds now) override;
    std::span<const PortRange> portRanges() const override;
    bool readMemory(uint32_t address, uint8_t& value) override;
    bool writeMemory(uint32_t address, uint8_t value) override;
    Frame screen() const override;

    const CgaRegisters& registers() const { return regs_; }

private:
    double characterClockMHz() const;
    uint8_t status(Microseconds now) const;
    Frame renderGraphics() const;
    Frame renderText() const;

    CgaRegisters regs_;
    std::array<uint8_t, memoryBytes> memory_{};
};

}  // namespace emu
