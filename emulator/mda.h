// The IBM Monochrome Display Adapter: 4 KB of display memory at B0000h
// (repeated up to B7FFFh), a 6845 CRT controller at 3B4h/3B5h, the mode
// control register 3B8h and the status register 3BAh. Text only, and no ROM
// of its own: the motherboard BIOS drives it.
#pragma once

#include "emulator/card.h"
#include "emulator/mc6845.h"

#include <array>
#include <cstdint>
#include <span>

namespace emu {

// The monochrome monitor's shades: normal and intensified green-white.
constexpr uint32_t monoNormal = 0xAAAAAA;
constexpr uint32_t monoBright = 0xFFFFFF;
// The 16.257 MHz dot clock of the monochrome cards, 9 dots per character.
constexpr double monoDotClockMHz = 16.257;

// 80-column monochrome text from `memory` (character, attribute pairs), as
// the CRT controller scans it: each cell's background, and a block of its
// foreground in the middle of cells that hold a visible character.
Frame monochromeText(const Mc6845& crtc, std::span<const uint8_t> memory, bool videoEnabled);

struct MdaRegisters {
    Mc6845 crtc;              // 3B0h-3B7h: even ports the address, odd ports the data register
    uint8_t modeControl = 0;  // 3B8h: 0 high resolution, 3 video enable, 5 blink
};

class MdaCard : public Card {
public:
    static constexpr uint32_t memoryBase = 0xB0000;
    static constexpr uint32_t memoryBytes = 0x1000;
    static constexpr uint32_t windowEnd = 0xB8000;

    void reset() override;
    bool readPort(uint16_t port, uint8_t& value, Microseconds now) override;
    bool writePort(uint16_t port, uint8_t value, Microseconds now) override;
    std::span<const PortRange> portRanges() const override;
    bool readMemory(uint32_t address, uint8_t& value) override;
    bool writeMemory(uint32_t address, uint8_t value) override;
    Frame screen() const override;

    const MdaRegisters& registers() const { return regs_; }

private:
    MdaRegisters regs_;
    std::array<uint8_t, memoryBytes> memory_{};
};

}  // namespace emu
