// Which display adapter the machine has, when no switch named one.
#include "viewer/viewer.h"

#include "viewer/platform/pc.h"

namespace {

constexpr uint16_t videoRomSegment = 0xC000;
constexpr uint16_t romSignature = 0xAA55;
constexpr uint16_t monochromeSegment = 0xB000;
constexpr uint16_t herculesStatusPort = 0x3BA;
constexpr uint8_t monochromeTextMode = 0x07;

// Static functionality table bits: byte 0 bit 7 mode 07h, byte 1 bit 7
// mode 0Fh, byte 2 bit 0 mode 10h, byte 2 bit 1 mode 11h.
bool tableReportsMode(uint16_t segment, uint16_t offset, uint8_t byte, uint8_t bit) {
    return (pc::peekb(segment, uint16_t(offset + byte)) & bit) != 0;
}

int16_t monochromeKind() { return detectHercules() ? adapterHercules : adapterNone; }

// No video BIOS of its own: a CGA, an MDA or a Hercules card. The monochrome
// cards run in mode 07h with memory at B000h; only the Hercules card moves
// bit 7 of its status port. The mode decides first, because a CGA or EGA
// leaves port 3BAh floating at FFh and may mirror memory at B000h.
int16_t kindWithoutVideoBios() {
    const bool monochromeMemory = probeVideoMemory(monochromeSegment);
    if (currentVideoMode() != monochromeTextMode) return adapterCga;
    return monochromeMemory ? monochromeKind() : int16_t(adapterNone);
}

}  // namespace

void detectAdapter() {
    ViewerState& s = viewerState;
    if (pc::peekw(videoRomSegment, 0) != romSignature) {
        s.adapterKind = kindWithoutVideoBios();
        return;
    }

    pc::Registers regs;
    regs.ax = 0x1B00;  // INT 10h AX=1B00h: functionality/state information
    regs.bx = 0;
    regs.data = s.videoStateBuffer;
    pc::biosInt(0x10, regs);
    const bool answered = uint8_t(regs.ax) == 0x1B;

    const uint8_t mode = currentVideoMode();
    if (!answered) {
        s.adapterKind = mode == monochromeTextMode ? monochromeKind() : int16_t(adapterEga);
        return;
    }

    const uint16_t tableOffset = uint16_t(s.videoStateBuffer[0] | s.videoStateBuffer[1] << 8);
    const uint16_t tableSegment = uint16_t(s.videoStateBuffer[2] | s.videoStateBuffer[3] << 8);
    if (mode == monochromeTextMode && tableReportsMode(tableSegment, tableOffset, 0, 0x80))
        s.adapterKind = monochromeKind();
    else if (tableReportsMode(tableSegment, tableOffset, 2, 0x02))
        s.adapterKind = adapterVga;
    // Without mode 11h: the EGA's 640 by 350 modes 0Fh and 10h tell it from a CGA.
    else if (tableReportsMode(tableSegment, tableOffset, 2, 0x01) ||
             tableReportsMode(tableSegment, tableOffset, 1, 0x80))
        s.adapterKind = adapterEga;
    else
        s.adapterKind = adapterCga;
}

// The Hercules card's status bit 7 follows the vertical sync: seen set
// within a timer tick, it is there. The tick count bounds the search; a
// count of passes bounds it as well, should the timer not be running.
bool detectHercules() {
    ViewerState& s = viewerState;
    for (uint16_t passes = 0xFFFF; passes != 0; --passes) {
        s.tickSnapshot = readBiosTicks();
        if (pc::inb(herculesStatusPort) & 0x80) return true;
        if (readBiosTicks() != s.tickSnapshot) return false;
    }
    return false;
}

bool probeVideoMemory(uint16_t segment) {
    uint16_t pattern = 0xFF00;
    for (uint16_t offset = 0; offset < 32; offset += 2) {
        pc::pokew(segment, offset, pattern);
        if (pc::peekw(segment, offset) != pattern) return false;
        pattern = uint16_t(~pattern);
    }
    return true;
}

uint32_t readBiosTicks() {
    pc::Registers regs;
    regs.ax = 0x0000;  // INT 1Ah AH=00h: CX:DX = ticks since midnight
    pc::biosInt(0x1A, regs);
    return uint32_t(regs.cx) << 16 | regs.dx;
}
