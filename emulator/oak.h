// The Oak Technology OTI-067: a VGA with extended registers behind the
// index port 3DEh and the data port 3DFh. Register 11h holds the 64 KB read
// bank in its low four bits and the write bank in its high four. BIOS mode
// 53h is 640 by 480 with 256 colours.
#pragma once

#include "emulator/super_vga.h"

#include <array>
#include <cstdint>

namespace emu {

struct OakRegisters {
    uint8_t index = 0;  // 3DEh: bits 0-4; bits 5-7 read the chip version
    // 3DFh: 0Dh memory, 0Eh compatibility, 11h segment, 14h overflow ...
    std::array<uint8_t, 0x20> ext = [] {
        std::array<uint8_t, 0x20> powerOn{};
        powerOn[0x0D] = 0x80;  // misc: 512 KB fitted
        return powerOn;
    }();
};

class OakCard : public SuperVgaCard {
public:
    static constexpr uint8_t chipVersion = 2;  // OTI-067

    void reset() override;
    bool readPort(uint16_t port, uint8_t& value, Microseconds now) override;
    bool writePort(uint16_t port, uint8_t value, Microseconds now) override;

    const OakRegisters& oak() const { return ext_; }

protected:
    uint32_t readBankBase() const override { return uint32_t(ext_.ext[0x11] & 0x0F) << 16; }
    uint32_t writeBankBase() const override { return uint32_t(ext_.ext[0x11] >> 4) << 16; }

private:
    OakRegisters ext_;
};

class OakBios : public SuperVgaBios {
protected:
    const VgaModeParameters& chipMode() const override;
    void selectBank(uint8_t bank, Bus& bus) const override;
};

}  // namespace emu
