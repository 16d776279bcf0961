#include "emulator/cga.h"

namespace emu {

namespace {

constexpr double crystalMHz = 14.31818;

}  // namespace

uint32_t CgaCard::colourOf(uint8_t rgbi) {
    const uint32_t bright = (rgbi & 0x08) ? 0x55 : 0x00;
    uint32_t red = ((rgbi & 0x04) ? 0xAA : 0x00) + bright;
    uint32_t green = ((rgbi & 0x02) ? 0xAA : 0x00) + bright;
    uint32_t blue = ((rgbi & 0x01) ? 0xAA : 0x00) + bright;
    if ((rgbi & 0x0F) == 0x06) green = 0x55;  // the monitor halves green on dark yellow
    return (red << 16) | (green << 8) | blue;
}

void CgaCard::reset() {
    regs_ = CgaRegisters{};
    memory_.fill(0);
}

bool CgaCard::readPort(uint16_t port, uint8_t& value, Microseconds now) {
    if (regs_.crtc.readPort(0x3D0, port, value)) return true;
    switch (port) {
        case 0x3DA:
            value = status(now);
            return true;
        default:
            return false;  // the address register and 3D8h/3D9h are write-only
    }
}

bool CgaCard::writePort(uint16_t port, uint8_t value, Microseconds) {
    if (regs_.crtc.writePort(0x3D0, port, value)) return true;
    switch (port) {
        case 0x3D8:
            regs_.modeControl = value & 0x3F;
            return true;
        case 0x3D9:
            regs_.colourSelect = value & 0x3F;
            return true;
        case 0x3DB:
        case 0x3DC:
            return true;  // light pen latch clear and set
        default:
            return false;
    }
}

// The 6845 at 3D0h-3D7h, mode 3D8h, colour select 3D9h, status 3DAh and
// the light pen latches 3DBh/3DCh.
std::span<const PortRange> CgaCard::portRanges() const {
    static constexpr PortRange ranges[] = {{0x3D0, 0x3DF}};
    return ranges;
}

bool CgaCard::readMemory(uint32_t address, uint8_t& value) {
    if (address < memoryBase || address >= windowEnd) return false;
    value = memory_[(address - memoryBase) % memoryBytes];
    return true;
}

bool CgaCard::writeMemory(uint32_t address, uint8_t value) {
    if (address < memoryBase || address >= windowEnd) return false;
    memory_[(address - memoryBase) % memoryBytes] = value;
    return true;
}

// The character clock: the 14.318 MHz crystal divided by 8 in the 80-column
// text mode, by 16 in every other mode (a character clock is 8 dots at
// 40 columns or in graphics, where it fetches two bytes).
double CgaCard::characterClockMHz() const { return crystalMHz / ((regs_.modeControl & 0x01) ? 8 : 16); }

// Status: bit 0 set while the display is not enabled (either retrace or
// border), bit 3 during vertical sync; bit 2 the light pen switch, open.
uint8_t CgaCard::status(Microseconds now) const {
    const Mc6845::Beam b = regs_.crtc.beam(now, characterClockMHz());
    uint8_t value = 0x04;
    if (!b.displayEnable) value |= 0x01;
    if (b.verticalSync) value |= 0x08;
    return value;
}

Frame CgaCard::screen() const { return (regs_.modeControl & 0x02) ? renderGraphics() : renderText(); }

// Graphics: every character clock fetches the two bytes at the CRT
// controller's memory address times two, in the half of memory that row
// scan line bit 0 picks (even scan lines at 0000h, odd ones at 2000h).
Frame CgaCard::renderGraphics() const {
    const Mc6845& c = regs_.crtc;
    const bool highRes = regs_.modeControl & 0x10;
    // Two bytes per character clock: 16 dots of one bit, or 8 of two bits.
    const int dotsPerCharacter = highRes ? 16 : 8;
    const uint32_t dotsPerByte = highRes ? 8 : 4;
    Frame f;
    f.graphics = true;
    f.width = int(c.displayedCharacters()) * dotsPerCharacter;
    f.height = int(c.displayedScanLines());
    f.pixels.assign(std::size_t(f.width) * std::size_t(f.height), 0);
    if (!(regs_.modeControl & 0x08)) return f;  // video disabled

    const uint8_t select = regs_.colourSelect;
    // 320 dots: colour 0 is the background, 1 to 3 come from one of the
    // palettes (green/red/brown or cyan/magenta/white; monochrome mode
    // gives cyan/red/white), bit 4 brightens them.
    auto colour320 = [&](uint8_t pixel) -> uint32_t {
        if (pixel == 0) return colourOf(select & 0x0F);
        uint8_t rgb;
        if (regs_.modeControl & 0x04)
            rgb = pixel == 1 ? 0x03 : pixel == 2 ? 0x04 : 0x07;
        else
            rgb = uint8_t(pixel * 2 + ((select & 0x20) ? 1 : 0));
        return colourOf(uint8_t(rgb | ((select & 0x10) ? 0x08 : 0x00)));
    };

    for (int y = 0; y < f.height; ++y) {
        const uint32_t row = uint32_t(y) / c.scanLinesPerRow();
        const uint32_t rowScan = uint32_t(y) % c.scanLinesPerRow();
        for (int x = 0; x < f.width; ++x) {
            const uint32_t counter = c.startAddress() + row * c.displayedCharacters() + uint32_t(x) / dotsPerCharacter;
            const uint32_t dot = uint32_t(x) % dotsPerCharacter;
            const uint32_t address = ((counter * 2 + dot / dotsPerByte) & 0x1FFF) | ((rowScan & 1) << 13);
            const uint8_t byte = memory_[address];
            uint32_t rgb;
            if (highRes)
                rgb = (byte >> (7 - dot % 8)) & 1 ? colourOf(select & 0x0F) : 0;
            else
                rgb = colour320(uint8_t((byte >> (6 - 2 * (dot % 4))) & 3));
            f.pixels[std::size_t(y) * std::size_t(f.width) + std::size_t(x)] = rgb;
        }
    }
    return f;
}

// Text: each cell's background, and a block of the foreground colour in
// the middle of every cell that holds a visible character.
Frame CgaCard::renderText() const {
    const Mc6845& c = regs_.crtc;
    const uint32_t dotsPerCharacter = (regs_.modeControl & 0x01) ? 8 : 16;
    Frame f;
    f.graphics = false;
    f.width = int(c.displayedCharacters() * dotsPerCharacter);
    f.height = int(c.displayedScanLines());
    f.pixels.assign(std::size_t(f.width) * std::size_t(f.height), 0);
    if (!(regs_.modeControl & 0x08)) return f;
    const bool blink = regs_.modeControl & 0x20;
    const uint32_t rows = c.scanLinesPerRow();
    for (int y = 0; y < f.height; ++y) {
        const uint32_t row = uint32_t(y) / rows;
        const uint32_t rowScan = uint32_t(y) % rows;
        for (int x = 0; x < f.width; ++x) {
            const uint32_t counter = c.startAddress() + row * c.displayedCharacters() + uint32_t(x) / dotsPerCharacter;
            const uint32_t address = (counter * 2) % memoryBytes;
            const uint8_t character = memory_[address];
            const uint8_t attribute = memory_[(address + 1) % memoryBytes];
            const uint32_t dot = (uint32_t(x) % dotsPerCharacter) * 8 / dotsPerCharacter;
            const bool visible = character != 0x00 && character != 0x20 && character != 0xFF;
            const bool foreground = visible && dot >= 2 && dot < 6 && rowScan >= rows / 4 && rowScan < rows * 3 / 4;
            const uint8_t colour = foreground ? (attribute & 0x0F) : uint8_t((attribute >> 4) & (blink ? 0x07 : 0x0F));
            f.pixels[std::size_t(y) * std::size_t(f.width) + std::size_t(x)] = colourOf(colour);
        }
    }
    return f;
}

}  // namespace emu
