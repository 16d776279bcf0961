#include "emulator/hercules.h"

#include "emulator/mda.h"

#include <span>

namespace emu {

void HerculesCard::reset() {
    regs_ = HerculesRegisters{};
    memory_.fill(0);
}

bool HerculesCard::readPort(uint16_t port, uint8_t& value, Microseconds now) {
    if (regs_.crtc.readPort(0x3B0, port, value)) return true;
    switch (port) {
        case 0x3BA: {
            // Status: bit 0 horizontal sync, bit 3 the video signal, bit 7
            // clear during vertical sync and set for the rest of the frame.
            const Mc6845::Beam b = regs_.crtc.beam(now, characterClockMHz());
            value = uint8_t((b.horizontalSync ? 0x01 : 0x00) | (b.displayEnable ? 0x08 : 0x00) |
                            (b.verticalSync ? 0x00 : 0x80));
            return true;
        }
        default:
            return false;
    }
}

bool HerculesCard::writePort(uint16_t port, uint8_t value, Microseconds) {
    if (regs_.crtc.writePort(0x3B0, port, value)) return true;
    switch (port) {
        case 0x3B8:
            regs_.modeControl = value & 0xAA;
            return true;
        case 0x3BF:
            regs_.configuration = value & 0x03;
            return true;
        default:
            return false;
    }
}

// The 6845 at 3B0h-3B7h, mode control 3B8h, status 3BAh and the
// configuration switch 3BFh.
std::span<const PortRange> HerculesCard::portRanges() const {
    static constexpr PortRange ranges[] = {{0x3B0, 0x3BF}};
    return ranges;
}

// The first page always answers; the second (B8000h-BFFFFh) only while
// the configuration switch allows it, so that a colour card can sit there.
bool HerculesCard::decodes(uint32_t address) const {
    if (address < memoryBase || address >= memoryBase + memoryBytes) return false;
    return address < memoryBase + pageBytes || (regs_.configuration & 0x02);
}

bool HerculesCard::readMemory(uint32_t address, uint8_t& value) {
    if (!decodes(address)) return false;
    value = memory_[address - memoryBase];
    return true;
}

bool HerculesCard::writeMemory(uint32_t address, uint8_t value) {
    if (!decodes(address)) return false;
    memory_[address - memoryBase] = value;
    return true;
}

// 9 dots per character clock in text, 16 in graphics (two bytes).
double HerculesCard::characterClockMHz() const { return monoDotClockMHz / (graphics() ? 16 : 9); }

Frame HerculesCard::screen() const {
    if (graphics()) return renderGraphics();
    return monochromeText(regs_.crtc, std::span<const uint8_t>(memory_.data(), 0x1000), regs_.modeControl & 0x08);
}

// Graphics: each character clock fetches the two bytes at the CRT
// controller's memory address times two, in the quarter of the page that
// row scan line bits 0-1 pick (2000h apart).
Frame HerculesCard::renderGraphics() const {
    const Mc6845& c = regs_.crtc;
    Frame f;
    f.graphics = true;
    f.width = int(c.displayedCharacters()) * 16;
    f.height = int(c.displayedScanLines());
    f.pixels.assign(std::size_t(f.width) * std::size_t(f.height), 0);
    if (!(regs_.modeControl & 0x08)) return f;  // video disabled
    const uint32_t page = secondPage() ? pageBytes : 0;
    for (int y = 0; y < f.height; ++y) {
        const uint32_t row = uint32_t(y) / c.scanLinesPerRow();
        const uint32_t rowScan = uint32_t(y) % c.scanLinesPerRow();
        for (int x = 0; x < f.width; ++x) {
            const uint32_t counter = c.startAddress() + row * c.displayedCharacters() + uint32_t(x) / 16;
            const uint32_t address = page + (((counter * 2 + (uint32_t(x) % 16) / 8) & 0x1FFF) | ((rowScan & 3) << 13));
            const bool lit = (memory_[address] >> (7 - x % 8)) & 1;
            f.pixels[std::size_t(y) * std::size_t(f.width) + std::size_t(x)] = lit ? monoBright : 0;
        }
    }
    return f;
}

}  // namespace emu
