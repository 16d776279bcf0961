// The IBM VGA: sequencer, CRT controller, graphics controller, attribute
// controller, DAC and 256 KB of display memory in four planes, with the video
// ROM at C0000h. The super VGA chips build on it (extended registers, more
// memory, a banked window).
#pragma once

#include "emulator/card.h"
#include "emulator/zeroed_memory.h"
#include "emulator/vga_dac.h"

#include <array>
#include <cstdint>
#include <vector>

namespace emu {

struct VgaRegisters {
    uint8_t miscOutput = 0;              // 3C2h write, 3CCh read
    uint8_t featureControl = 0;          // 3DAh/3BAh write, 3CAh read
    uint8_t sequencerIndex = 0;          // 3C4h
    std::array<uint8_t, 8> sequencer{};  // 3C5h: 0 reset, 1 clocking, 2 map mask, 3 char map, 4 memory mode
    uint8_t crtcIndex = 0;               // 3D4h/3B4h
    std::array<uint8_t, 25> crtc{};
    uint8_t graphicsIndex = 0;  // 3CEh
    std::array<uint8_t, 9>
        graphics{};              // 3CFh: 0 set/reset ... 4 read map, 5 mode, 6 misc, 7 colour don't care, 8 bit mask
    uint8_t attributeIndex = 0;  // 3C0h, bit 5: palette address source (display on)
    bool attributeFlipFlop = false;  // false: the next 3C0h write is an index
    std::array<uint8_t, 21>
        attribute{};  // 0-15 palette, 10h mode, 11h overscan, 12h plane enable, 13h panning, 14h colour select
    VgaDac dac;       // 3C6h-3C9h
    std::array<uint8_t, 4> latches{};

    // Miscellaneous output.
    bool colourPorts() const { return miscOutput & 0x01; }  // bit 0: CRTC and status at 3Dxh, else 3Bxh
    uint8_t clockSelect() const { return (miscOutput >> 2) & 3; }

    // Sequencer.
    bool eightDotCharacters() const { return sequencer[1] & 0x01; }  // SR1 clocking mode: 8 dots, else 9
    bool halfDotClock() const { return sequencer[1] & 0x08; }
    bool screenOff() const { return sequencer[1] & 0x20; }
    uint8_t mapMask() const { return sequencer[2] & 0x0F; }            // SR2
    bool oddEvenAddressing() const { return !(sequencer[4] & 0x04); }  // SR4 memory mode
    bool chain4() const { return sequencer[4] & 0x08; }

    // CRT controller.
    uint32_t horizontalTotal() const { return crtc[0x00]; }
    uint32_t displayedCharacters() const { return uint32_t(crtc[0x01]) + 1; }  // horizontal display end + 1
    uint32_t verticalTotal() const { return crtc[0x06] | ((crtc[0x07] & 0x01) << 8) | ((crtc[0x07] & 0x20) << 4); }
    uint32_t scanLinesPerRow() const { return uint32_t(crtc[0x09] & 0x1F) + 1; }  // maximum scan line + 1
    bool doubleScan() const { return crtc[0x09] & 0x80; }
    uint32_t startAddress() const { return (uint32_t(crtc[0x0C]) << 8) | crtc[0x0D]; }
    uint32_t verticalRetraceStart() const {
        return crtc[0x10] | ((crtc[0x07] & 0x04) << 6) | ((crtc[0x07] & 0x80) << 2);
    }
    uint32_t verticalRetraceEndBits() const { return crtc[0x11] & 0x0F; }
    bool registersProtected() const { return crtc[0x11] & 0x80; }  // registers 0-7 take no writes
    // CR12 and the overflow register's bits 8 (CR7 bit 1) and 9 (CR7 bit 6).
    uint32_t verticalDisplayEnd() const { return crtc[0x12] | ((crtc[0x07] & 0x02) << 7) | ((crtc[0x07] & 0x40) << 3); }
    uint32_t rowOffset() const { return crtc[0x13]; }  // CR13 offset: the row pitch in words
    bool doubleWordAddressing() const { return crtc[0x14] & 0x40; }
    bool cgaRowScanSubstitution() const { return !(crtc[0x17] & 0x01); }       // CR17 mode control bit 0
    bool herculesRowScanSubstitution() const { return !(crtc[0x17] & 0x02); }  // bit 1
    bool wordWrapAtBit15() const { return crtc[0x17] & 0x20; }                 // address wrap: bit 15, else 13
    bool byteAddressing() const { return crtc[0x17] & 0x40; }                  // byte mode, else word mode

    // Graphics controller.
    uint8_t setReset() const { return graphics[0]; }
    uint8_t enableSetReset() const { return graphics[1] & 0x0F; }
    uint8_t colourCompare() const { return graphics[2]; }
    int rotateCount() const { return graphics[3] & 7; }
    int logicalFunction() const { return (graphics[3] >> 3) & 3; }  // replace, AND, OR, XOR
    int readMapSelect() const { return graphics[4] & 3; }
    int writeMode() const { return graphics[5] & 3; }
    bool readModeCompare() const { return graphics[5] & 0x08; }  // read mode 1
    bool oddEvenReads() const { return graphics[5] & 0x10; }
    bool colours256() const { return graphics[5] & 0x40; }    // 256-colour shift mode
    int memoryMap() const { return (graphics[6] >> 2) & 3; }  // A0000h 128 KB, A0000h, B0000h, B8000h
    uint8_t colourDontCare() const { return graphics[7]; }
    uint8_t bitMask() const { return graphics[8]; }

    // Attribute controller.
    bool displayOn() const { return attributeIndex & 0x20; }      // palette address source
    bool graphicsMode() const { return attribute[0x10] & 0x01; }  // mode control
    bool blinking() const { return attribute[0x10] & 0x08; }
    bool pixelDoubleWidth() const { return attribute[0x10] & 0x40; }  // 8-bit colour: two dots a pixel
    bool paletteBits54FromColourSelect() const { return attribute[0x10] & 0x80; }
    uint8_t colourPlaneEnable() const { return attribute[0x12] & 0x0F; }
    uint8_t colourSelect() const { return attribute[0x14]; }

    // Dot clocks per pixel: the attribute controller's pixel width and the
    // sequencer's halved clock.
    uint32_t dotsPerPixel() const { return (pixelDoubleWidth() ? 2 : 1) * (halfDotClock() ? 2 : 1); }
};

// Where the beam is at a moment of emulated time.
struct VgaBeam {
    uint32_t line;  // scan line within the frame
    bool verticalRetrace;
    bool displayDisabled;  // in either blanking interval
};

// The screen's layout as the CRT controller's registers give it.
struct VgaGeometry {
    uint32_t chars;  // characters across (horizontal display end + 1)
    uint32_t dotsPerChar;
    uint32_t lines;       // scan lines (vertical display end + 1)
    uint32_t rowScans;    // scan lines per character row (maximum scan line + 1)
    uint32_t doubleScan;  // 2 when every scan line is shown twice
    uint32_t start;       // start address
    uint32_t pitch;       // counter advance per character row (offset register x 2)
};

class VgaCard : public Card {
public:
    static constexpr uint32_t romBase = 0xC0000;
    static constexpr uint32_t romBytes = 0x8000;

    // `planeBytes`: display memory per plane (64 KB on the IBM VGA), a power
    // of two.
    explicit VgaCard(uint32_t planeBytes = 0x10000);

    void reset() override;
    bool readPort(uint16_t port, uint8_t& value, Microseconds now) override;
    bool writePort(uint16_t port, uint8_t value, Microseconds now) override;
    std::span<const PortRange> portRanges() const override;
    VgaDac* paletteDac() override { return hasDac() ? &regs_.dac : nullptr; }
    bool readMemory(uint32_t address, uint8_t& value) override;
    bool writeMemory(uint32_t address, uint8_t value) override;
    uint32_t writeSpan(uint32_t address, const MemorySpan& span) override;
    Frame screen() const override;
    std::optional<IndexedFrame> indexedScreen() const override;

    const VgaRegisters& registers() const { return regs_; }
    uint8_t planeByte(int plane, uint32_t address) const { return cell(address & (planeBytes_ - 1))[plane]; }
    uint32_t planeBytes() const { return planeBytes_; }
    // 0xRRGGBB of a DAC entry: each 6-bit value v shows as (v << 2) | (v >> 4).
    uint32_t dacColour(uint8_t index) const;
    // The beam at `now`, from the CRTC timing registers and the dot clock.
    VgaBeam beam(Microseconds now) const;
    bool inVerticalRetrace(Microseconds now) const { return beam(now).verticalRetrace; }

protected:
    // The CPU side of display memory, `offset` within the memory window:
    // map mask, chain 4, odd/even, write modes, latches, read modes.
    void cpuWrite(uint32_t offset, uint8_t value);
    void cpuWriteSpan(uint32_t offset, const MemorySpan& span);
    uint8_t cpuRead(uint32_t offset);
    // The video ROM at C0000h, above every memory window.
    static bool inRom(uint32_t address) { return address >= romBase && address < romBase + romBytes; }
    // Where an address of A0000h-BFFFFh falls in the window that the
    // graphics controller's memory map selects; false outside it.
    bool windowOffset(uint32_t address, uint32_t& offset) const {
        offset = address - windowBase();
        return offset < windowBytes();
    }
    // Graphics controller miscellaneous register, bits 2-3, memory map: 128 KB
    // at A0000h, 64 KB at A0000h, 32 KB at B0000h or 32 KB at B8000h.
    uint32_t windowBase() const {
        static constexpr uint32_t bases[4] = {0xA0000, 0xA0000, 0xB0000, 0xB8000};
        return bases[regs_.memoryMap()];
    }
    uint32_t windowBytes() const {
        static constexpr uint32_t sizes[4] = {0x20000, 0x10000, 0x8000, 0x8000};
        return sizes[regs_.memoryMap()];
    }
    // The colour the attribute controller's output (a DAC index on the VGA)
    // shows as.
    virtual uint32_t outputColour(uint8_t attributeOutput) const;
    virtual double dotClockMHz() const;
    // What the horizontal and vertical total registers leave out: the VGA
    // counts 5 characters and 2 lines more than they hold, the EGA 2 and 1.
    virtual uint32_t horizontalTotalExtra() const { return 5; }
    virtual uint32_t verticalTotalExtra() const { return 2; }
    // Ports that this card answers in its present state.
    uint16_t crtcBase() const { return regs_.colourPorts() ? 0x3D4 : 0x3B4; }
    uint16_t statusPort() const { return crtcBase() + 6; }
    virtual bool hasDac() const { return true; }
    VgaGeometry geometry(bool graphics) const;
    virtual bool registersReadable() const { return true; }

    std::array<uint8_t, romBytes> rom_{};
    VgaRegisters regs_;
    // Display memory, the four planes interleaved: the byte of plane p at
    // plane address a lies at 4a + p, so that one address fetches all four
    // planes and the super VGAs' packed pixels are one linear array.
    ZeroedMemory memory_;
    uint32_t planeBytes_;
    uint8_t* cell(uint32_t planeAddress) { return &memory_[std::size_t(planeAddress) * 4]; }
    const uint8_t* cell(uint32_t planeAddress) const { return &memory_[std::size_t(planeAddress) * 4]; }

private:
    // The planes a CPU write at window `offset` reaches and the plane
    // address it goes to: map mask, then chain 4 or odd/even addressing.
    struct WriteTarget {
        uint8_t planes;
        uint32_t address;
    };
    WriteTarget writeTarget(uint32_t offset) const;
    // Write mode 0 with no rotation, logical function, set/reset or bit
    // mask: the CPU's byte goes unchanged into every plane it reaches.
    bool plainWrites() const;
    void writeAttribute(uint8_t value);
    uint8_t inputStatus(Microseconds now);
    uint32_t scanAddress(uint32_t counter, uint32_t rowScan) const;
    uint8_t attributeOutput(uint8_t colour) const;
    IndexedFrame renderGraphics() const;
    Frame renderText() const;
};

}  // namespace emu
