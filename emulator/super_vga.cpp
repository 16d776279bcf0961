#include "emulator/super_vga.h"

#include <algorithm>
#include <cstring>

namespace emu {

SuperVgaCard::SuperVgaCard() : VgaCard(memoryBytes / 4) {}

bool SuperVgaCard::readMemory(uint32_t address, uint8_t& value) {
    uint32_t offset = 0;
    if (!packedPixels() || !windowOffset(address, offset)) return VgaCard::readMemory(address, value);
    const uint32_t at = readBankBase() + offset;
    const uint8_t* planes = cell((at & (memoryBytes - 1)) >> 2);
    for (int p = 0; p < 4; ++p) regs_.latches[p] = planes[p];
    value = linear(at);
    return true;
}

bool SuperVgaCard::writeMemory(uint32_t address, uint8_t value) {
    uint32_t offset = 0;
    if (!packedPixels() || !windowOffset(address, offset)) return VgaCard::writeMemory(address, value);
    const uint32_t at = writeBankBase() + offset;
    if (regs_.mapMask() & (1u << (at & 3))) linear(at) = value;
    return true;
}

// Packed pixels take a string store straight into the linear memory, up to
// the end of the 64 KB window; the bank base wraps at the end of memory.
uint32_t SuperVgaCard::writeSpan(uint32_t address, const MemorySpan& span) {
    uint32_t offset = 0;
    if (!packedPixels() || !windowOffset(address, offset)) return VgaCard::writeSpan(address, span);
    const uint32_t count = std::min(span.count, windowBytes() - offset);
    const uint32_t at = (writeBankBase() + offset) & (memoryBytes - 1);
    const uint8_t mapMask = regs_.mapMask();
    if (mapMask == 0x0F && at + count <= memoryBytes) {
        storeBytes(&memory_[at], span.part(0, count));
        return count;
    }
    for (uint32_t i = 0; i < count; ++i)
        if (mapMask & (1u << ((at + i) & 3))) linear(at + i) = span[i];
    return count;
}

Frame SuperVgaCard::screen() const { return showsPackedPixels() ? renderPacked().expanded() : VgaCard::screen(); }

std::optional<IndexedFrame> SuperVgaCard::indexedScreen() const {
    if (showsPackedPixels()) return renderPacked();
    return VgaCard::indexedScreen();
}

// Packed pixels, one byte per dot, straight to the DAC: the CRT controller
// gives the rows (start address and offset register in double words), the
// attribute controller's pixel-width bit halves the dot rate as in mode 13h.
IndexedFrame SuperVgaCard::renderPacked() const {
    const VgaGeometry g = geometry(true);
    const uint32_t unit = regs_.doubleWordAddressing() ? 4 : regs_.byteAddressing() ? 1 : 2;
    const uint32_t start = g.start * unit;
    const uint32_t pitch = g.pitch * unit;
    const uint32_t lineDivide = g.doubleScan * g.rowScans;

    IndexedFrame f;
    f.width = int(g.chars * 8 / regs_.dotsPerPixel());
    f.height = int(g.lines / lineDivide);
    f.numbers.assign(std::size_t(f.width) * std::size_t(f.height), 0);
    if (regs_.screenOff() || !regs_.displayOn()) return f;  // screen off, or the attribute controller holds the palette
    for (int v = 0; v < 256; ++v) f.colours[std::size_t(v)] = dacColour(uint8_t(v));
    for (int y = 0; y < f.height; ++y) {
        const uint32_t row = start + uint32_t(y) * pitch;
        uint8_t* out = &f.numbers[std::size_t(y) * std::size_t(f.width)];
        for (int x = 0; x < f.width; ++x) out[x] = uint8_t(linearByte(row + uint32_t(x)) & regs_.dac.mask);
    }
    return f;
}

VgaModeParameters packedMode640x480(uint8_t mode, uint8_t graphicsMisc) {
    // clang-format off
    return {mode, true, 0xA000, 80, 29, 16, 0x0000, VgaModeParameters::Colours::vga256, 0xE3, {0x01, 0x0F, 0x00, 0x0E},
            {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
             0xEA, 0x8C, 0xDF, 0x50, 0x40, 0xE7, 0x04, 0xA3, 0xFF},
            {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
             0x01, 0x00, 0x0F, 0x00},
            {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, graphicsMisc, 0x0F, 0xFF}};
    // clang-format on
}

const VgaModeParameters* SuperVgaBios::findMode(uint8_t mode) const {
    if (mode == chipMode().mode) return &chipMode();
    return VgaBios::findMode(mode);
}

bool SuperVgaBios::setMode(uint8_t mode, Bus& bus) {
    const VgaModeParameters* p = findMode(mode & 0x7F);
    if (!p) return false;
    selectBank(0, bus);
    if (p != &chipMode()) {
        bool done = VgaBios::setMode(mode, bus);
        finishModeSet(bus);
        return done;
    }
    programRegisters(*p, bus);
    loadDac(p->colours, bus);
    if (!(mode & 0x80)) {
        for (uint8_t bank = 0; bank < SuperVgaCard::memoryBytes / 0x10000; ++bank) {
            selectBank(bank, bus);
            bus.fill(0xA0000, 0x00, 0x10000);
        }
        selectBank(0, bus);
    }
    // The clear may have changed the graphics controller's memory map.
    bus.out(0x3CE, 0x06);  // graphics controller miscellaneous register
    bus.out(0x3CF, p->graphicsController[6]);
    writeBiosData(*p, bus);
    bus.write(bda::videoControl, uint8_t((bus.read(bda::videoControl) & 0x7F) | (mode & 0x80)));
    finishModeSet(bus);
    return true;
}

}  // namespace emu
