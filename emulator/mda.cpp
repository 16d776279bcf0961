/*
 * Draws a monochrome text screen from display memory and the 6845's registers, and connects the
 * card's ports and memory window to that state. Port writes change regs_ and memory writes change
 * memory_; screen() reads both afresh on each call, so no picture is kept between frames. The port
 * and memory handlers return false for what the card does not answer.
 */
#include "emulator/mda.h"

namespace emu {

Frame monochromeText(const Mc6845& crtc, std::span<const uint8_t> memory, bool videoEnabled) {
    constexpr uint32_t dots = 9;
    Frame f;
    f.graphics = false;
    f.width = int(crtc.displayedCharacters() * dots);
    f.height = int(crtc.displayedScanLines());
    f.pixels.assign(std::size_t(f.width) * std::size_t(f.height), 0);
    // A blanked screen still has the programmed size, in black. The test for empty memory must
    // come before the loop, which takes remainders by memory.size().
    if (!videoEnabled || memory.empty()) return f;
    const uint32_t rows = crtc.scanLinesPerRow();
    for (int y = 0; y < f.height; ++y) {
        const uint32_t row = uint32_t(y) / rows;
        const uint32_t rowScan = uint32_t(y) % rows;
        for (int x = 0; x < f.width; ++x) {
            // With 80 columns, 14 scan lines per row and start address 0, the dot x=20, y=30 lies
            // in row 2, column 2: counter 162, so the character is at byte 324 and its attribute
            // at 325.
            const uint32_t counter = crtc.startAddress() + row * crtc.displayedCharacters() + uint32_t(x) / dots;
            const uint32_t address = (counter * 2) % memory.size();
            const uint8_t character = memory[address];
            const uint8_t attribute = memory[(address + 1) % memory.size()];
            const uint32_t dot = uint32_t(x) % dots;
            const bool visible = character != 0x00 && character != 0x20 && character != 0xFF;
            const bool inBlock = visible && dot >= 2 && dot < 7 && rowScan >= rows / 4 && rowScan < rows * 3 / 4;
            // Attribute 70h is reverse video; other backgrounds show black,
            // and a foreground of 0 is invisible.
            const bool reverse = (attribute & 0x77) == 0x70;
            bool lit = reverse ? !inBlock : (inBlock && (attribute & 0x07) != 0);
            uint32_t shade = (attribute & 0x08) && !reverse ? monoBright : monoNormal;
            f.pixels[std::size_t(y) * std::size_t(f.width) + std::size_t(x)] = lit ? shade : 0;
        }
    }
    return f;
}

void MdaCard::reset() {
    regs_ = MdaRegisters{};
    memory_.fill(0);
}

bool MdaCard::readPort(uint16_t port, uint8_t& value, Microseconds now) {
    if (regs_.crtc.readPort(0x3B0, port, value)) return true;
    switch (port) {
        case 0x3BA: {
            // Status: bit 0 horizontal drive, bit 3 the video signal. Bit 7
            // does not exist on this card.
            const Mc6845::Beam b = regs_.crtc.beam(now, monoDotClockMHz / 9);
            value = uint8_t((b.horizontalSync ? 0x01 : 0x00) | (b.displayEnable ? 0x08 : 0x00));
            return true;
        }
        default:
            return false;
    }
}

bool MdaCard::writePort(uint16_t port, uint8_t value, Microseconds) {
    if (regs_.crtc.writePort(0x3B0, port, value)) return true;
    switch (port) {
        case 0x3B8:
            // Keeps bits 0, 3 and 5; screen() shows a picture only while bit 3 is set.
            regs_.modeControl = value & 0x29;
            return true;
        default:
            return false;
    }
}

bool MdaCard::readMemory(uint32_t address, uint8_t& value) {
    if (address < memoryBase || address >= windowEnd) return false;
    // The remainder repeats the 4 KB through the window: B1000h reaches the same byte as B0000h.
    value = memory_[(address - memoryBase) % memoryBytes];
    return true;
}

bool MdaCard::writeMemory(uint32_t address, uint8_t value) {
    if (address < memoryBase || address >= windowEnd) return false;
    memory_[(address - memoryBase) % memoryBytes] = value;
    return true;
}

// The 6845 at 3B0h-3B7h, mode control 3B8h and status 3BAh.
std::span<const PortRange> MdaCard::portRanges() const {
    static constexpr PortRange ranges[] = {{0x3B0, 0x3BF}};
    return ranges;
}

Frame MdaCard::screen() const { return monochromeText(regs_.crtc, memory_, regs_.modeControl & 0x08); }

}  // namespace emu
