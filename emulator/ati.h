// The ATI VGA Wonder (28800): a VGA with extended registers behind an
// index port and a data port, whose address the video ROM gives in its word
// at C000h:0010h (01CEh). Register B2h holds the 64 KB bank in bits 1-4.
// BIOS mode 62h is 640 by 480 with 256 colours.
#pragma once

#include "emulator/super_vga.h"

#include <array>
#include <cstdint>

namespace emu {

struct AtiRegisters {
    uint8_t index = 0;                // 01CEh
    std::array<uint8_t, 0x20> ext{};  // 01CFh: extended registers A0h-BFh
};

class AtiCard : public SuperVgaCard {
public:
    static constexpr uint16_t extendedPort = 0x01CE;

    AtiCard();
    void reset() override;
    bool readPort(uint16_t port, uint8_t& value, Microseconds now) override;
    bool writePort(uint16_t port, uint8_t value, Microseconds now) override;
    std::span<const PortRange> portRanges() const override;

    const AtiRegisters& ati() const { return ext_; }

protected:
    // B2h bits 1-4: the bank, for reads and writes alike (single-bank mapping).
    uint32_t readBankBase() const override { return uint32_t((ext_.ext[0x12] >> 1) & 0x0F) << 16; }
    uint32_t writeBankBase() const override { return readBankBase(); }

private:
    uint8_t* extended(uint8_t index);

    AtiRegisters ext_;
};

class AtiBios : public SuperVgaBios {
protected:
    const VgaModeParameters& chipMode() const override;
    void selectBank(uint8_t bank, Bus& bus) const override;
};

}  // namespace emu
