// The picture's colours in the adapter's colour registers.
#include "viewer/viewer.h"

#include "viewer/platform/pc.h"

namespace {

constexpr uint16_t dacMaskPort = 0x3C6;
constexpr uint16_t dacWriteIndexPort = 0x3C8;
constexpr uint16_t dacDataPort = 0x3C9;
constexpr uint16_t miscOutputReadPort = 0x3CC;

// An 8-bit component in the EGA's two-bit colour: secondary (dim) bit from
// 52, primary bit from 120, both from 188.
uint8_t egaBits(uint8_t component, uint8_t primary) {
    if (component <= 0x33) return 0;
    if (component <= 0x77) return uint8_t(primary << 3);
    if (component <= 0xBB) return primary;
    return uint8_t(primary | primary << 3);
}

uint8_t sourceByte(uint16_t index, bool fromFadePalette) {
    return fromFadePalette ? viewerState.fadePalette[index] : paletteByte(index);
}

void setPaletteRegister(uint8_t index, uint8_t value) {
    pc::Registers regs;
    regs.ax = 0x1000;  // INT 10h AX=1000h: attribute palette register BL := BH
    regs.bx = uint16_t(index | value << 8);
    pc::biosInt(0x10, regs);
}

// Status reads that last about a frame: each read of an ISA port takes about
// a microsecond, and a frame at 60 or 70 Hz 14 to 17 ms. A vertical retrace
// lasts a small part of that.
constexpr uint16_t frameOfStatusReads = 0x4000;

// Lets a vertical retrace that is under way end, so the DAC loads start at
// the top of a frame; the status port follows the misc output's colour bit.
// The wait gives up after about a frame: where no VGA answers, the port
// floats at FFh and its retrace bit never clears.
void waitRetraceEnd() {
    pc::disableInterrupts();
    const uint16_t statusPort = (pc::inb(miscOutputReadPort) & 1) ? 0x3DA : 0x3BA;
    for (uint16_t reads = frameOfStatusReads; reads != 0 && (pc::inb(statusPort) & 0x08); --reads)
        ;
    pc::enableInterrupts();
}

}  // namespace

void setPalette16() {
    const ViewerState& s = viewerState;
    if (s.adapterKind != adapterVga) {
        for (uint8_t i = 0; i < 16; ++i) {
            uint8_t value = 0;
            for (uint8_t c = 0; c < 3; ++c) value |= egaBits(paletteByte(uint16_t(i * 3 + c)), uint8_t(0x04 >> c));
            setPaletteRegister(i, value);
        }
        return;
    }
    const bool fromFade = s.fadeWanted != 0;
    for (uint8_t i = 0; i < 16; ++i) {
        pc::Registers regs;
        regs.ax = 0x1010;  // INT 10h AX=1010h: DAC register BX := DH, CH, CL
        regs.bx = i;
        regs.dx = uint16_t(sourceByte(uint16_t(i * 3), fromFade) >> 2 << 8);
        regs.cx = uint16_t(sourceByte(uint16_t(i * 3 + 1), fromFade) >> 2 << 8 |
                           sourceByte(uint16_t(i * 3 + 2), fromFade) >> 2);
        pc::biosInt(0x10, regs);
    }
    // Colour i shows DAC register i.
    for (uint8_t i = 0; i < 16; ++i) setPaletteRegister(i, i);
}

void loadDac256() { loadDacEntries(256, viewerState.fadeWanted != 0); }

void loadDacEntries(uint16_t count, bool fromFadePalette) {
    waitRetraceEnd();
    pc::outb(dacMaskPort, 0xFF);  // DAC pixel mask: every bit of the colour number counts
    for (uint16_t i = 0, at = 0; i < count; ++i) {
        pc::outb(dacWriteIndexPort, uint8_t(i));  // DAC write index
        for (const uint16_t end = uint16_t(at + 3); at != end; ++at) {
            const uint8_t byte = fromFadePalette ? viewerState.fadePalette[at] : paletteByte(at);
            pc::outb(dacDataPort, uint8_t(byte >> 2));  // DAC data: 6 bits
        }
    }
}
