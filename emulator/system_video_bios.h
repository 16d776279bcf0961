// The motherboard BIOS's video services for the cards without a ROM of
// their own (CGA, MDA, Hercules): INT 10h mode set through the 6845 and the
// mode control register, cursor, CGA palette and current mode. It knows
// neither the EGA/VGA services nor the Hercules graphics mode.
#pragma once

#include "emulator/video_bios.h"

#include <array>
#include <cstdint>

namespace emu {

// One entry of the motherboard BIOS's video parameter tables.
struct SystemModeParameters {
    uint8_t mode;
    bool graphics;
    uint8_t columns;
    uint16_t pageBytes;
    uint8_t modeControl;           // 3D8h/3B8h, video enable included
    uint8_t colourSelect;          // 3D9h
    std::array<uint8_t, 16> crtc;  // R0-R15
};

class SystemVideoBios : public VideoBios {
public:
    // The equipment switches: which card the BIOS drives.
    enum class Display { colour, monochrome };

    explicit SystemVideoBios(Display display) : display_(display) {}

    void powerOn(Bus& bus) override;
    void interrupt(Registers& regs, Bus& bus) override;

private:
    bool setMode(uint8_t mode, Bus& bus) const;
    void setCursor(uint8_t page, uint16_t rowColumn, Bus& bus) const;
    void setColourPalette(uint8_t id, uint8_t value, Bus& bus) const;
    uint16_t crtcPort() const { return display_ == Display::colour ? 0x3D4 : 0x3B4; }

    Display display_;
};

}  // namespace emu
