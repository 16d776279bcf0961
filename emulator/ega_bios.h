// The EGA's video BIOS: the VGA BIOS's mode set with the EGA's own parameter
// tables, palette registers only, and no state information call.
#pragma once

#include "emulator/vga_bios.h"

namespace emu {

class EgaBios : public VgaBios {
protected:
    const VgaModeParameters* findMode(uint8_t mode) const override;
    bool answersStateCall() const override { return false; }
    bool hasDac() const override { return false; }
};

}  // namespace emu
