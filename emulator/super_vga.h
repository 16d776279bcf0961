// What the five super VGA chips share: a VGA with 512 KB of display memory,
// whose packed-pixel (chain 4) modes see it as one linear array of bytes
// through a 64 KB window that the chip's bank registers place; and a video
// BIOS that adds the chip's 640 by 480, 256-colour mode to the VGA's.
#pragma once

#include "emulator/vga.h"
#include "emulator/vga_bios.h"

#include <cstdint>

namespace emu {

class SuperVgaCard : public VgaCard {
public:
    static constexpr uint32_t memoryBytes = 0x80000;

    SuperVgaCard();

    bool readMemory(uint32_t address, uint8_t& value) override;
    bool writeMemory(uint32_t address, uint8_t value) override;
    uint32_t writeSpan(uint32_t address, const MemorySpan& span) override;
    Frame screen() const override;
    std::optional<IndexedFrame> indexedScreen() const override;

    // The packed-pixel view of display memory: byte n lies in plane n mod 4
    // at n / 4, so the planar modes keep their own layout (with the planes
    // interleaved, that is byte n of the memory array).
    uint8_t linearByte(uint32_t address) const { return memory_[address & (memoryBytes - 1)]; }

protected:
    // Where window offset 0 lies in the linear memory, for CPU reads and
    // for CPU writes, as the chip's bank registers say.
    virtual uint32_t readBankBase() const = 0;
    virtual uint32_t writeBankBase() const = 0;

private:
    bool packedPixels() const { return regs_.chain4(); }
    uint8_t& linear(uint32_t address) { return memory_[address & (memoryBytes - 1)]; }
    bool showsPackedPixels() const { return regs_.graphicsMode() && regs_.colours256() && packedPixels(); }
    IndexedFrame renderPacked() const;
};

// The parameters of a chip's 640 by 480, 256-colour mode with one byte per
// pixel and 640 bytes per row.
VgaModeParameters packedMode640x480(uint8_t mode, uint8_t graphicsMisc = 0x05);

class SuperVgaBios : public VgaBios {
protected:
    const VgaModeParameters* findMode(uint8_t mode) const override;
    // The chip mode clears all of display memory, bank by bank; every mode
    // set starts from bank 0.
    bool setMode(uint8_t mode, Bus& bus) override;

    virtual const VgaModeParameters& chipMode() const = 0;
    // The chip's own bank sequence, as its BIOS runs it.
    virtual void selectBank(uint8_t bank, Bus& bus) const = 0;
    // Leaves the extended registers as the BIOS hands them over after a
    // mode set (locked where the chip has a lock).
    virtual void finishModeSet(Bus&) const {}
};

}  // namespace emu
