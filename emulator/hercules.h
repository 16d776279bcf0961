// The Hercules Graphics Card: the monochrome adapter's text mode, and
// 720 by 348 graphics from 64 KB of display memory in two 32 KB pages at
// B0000h and B8000h. The configuration switch 3BFh guards graphics and the
// second page; status bit 7 follows vertical sync.
#pragma once

#include "emulator/card.h"
#include "emulator/mc6845.h"

#include <array>
#include <cstdint>

namespace emu {

struct HerculesRegisters {
    Mc6845 crtc;                // 3B0h-3B7h: even ports the address, odd ports the data register
    uint8_t modeControl = 0;    // 3B8h: 1 graphics, 3 video enable, 5 blink, 7 page 1
    uint8_t configuration = 0;  // 3BFh: 0 allow graphics, 1 allow page 1 (maps B8000h-BFFFFh)
};

class HerculesCard : public Card {
public:
    static constexpr uint32_t memoryBase = 0xB0000;
    static constexpr uint32_t memoryBytes = 0x10000;
    static constexpr uint32_t pageBytes = 0x8000;

    void reset() override;
    bool readPort(uint16_t port, uint8_t& value, Microseconds now) override;
    bool writePort(uint16_t port, uint8_t value, Microseconds now) override;
    std::span<const PortRange> portRanges() const override;
    bool readMemory(uint32_t address, uint8_t& value) override;
    bool writeMemory(uint32_t address, uint8_t value) override;
    Frame screen() const override;

    const HerculesRegisters& registers() const { return regs_; }
    // Graphics and the second page take effect only where the configuration
    // switch allows them.
    bool graphics() const { return (regs_.modeControl & 0x02) && (regs_.configuration & 0x01); }
    bool secondPage() const { return (regs_.modeControl & 0x80) && (regs_.configuration & 0x02); }

private:
    bool decodes(uint32_t address) const;
    double characterClockMHz() const;
    Frame renderGraphics() const;

    HerculesRegisters regs_;
    std::array<uint8_t, memoryBytes> memory_{};
};

}  // namespace emu
