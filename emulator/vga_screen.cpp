// What the VGA's monitor shows, scan line by scan line from the CRT
// controller's counters, through the graphics controller's shift mode, the
// attribute controller and the DAC.
#include "emulator/vga.h"

#include <array>

namespace emu {

VgaGeometry VgaCard::geometry(bool graphics) const {
    const VgaRegisters& r = regs_;
    VgaGeometry g{};
    g.chars = r.displayedCharacters();
    g.dotsPerChar = (graphics || r.eightDotCharacters()) ? 8 : 9;
    g.lines = r.verticalDisplayEnd() + 1;
    g.rowScans = r.scanLinesPerRow();
    g.doubleScan = r.doubleScan() ? 2 : 1;
    g.start = r.startAddress();
    g.pitch = r.rowOffset() * 2;
    return g;
}

// The memory address that the CRT controller's counter value puts out, in
// double-word, word or byte mode, with the CGA-compatible substitution of
// the row scan counter for address bits 13 and 14.
uint32_t VgaCard::scanAddress(uint32_t counter, uint32_t rowScan) const {
    const VgaRegisters& r = regs_;
    uint32_t address;
    if (r.doubleWordAddressing())
        address = (counter << 2) | ((counter >> 14) & 3);
    else if (!r.byteAddressing())
        address = (counter << 1) | ((counter >> (r.wordWrapAtBit15() ? 15 : 13)) & 1);
    else
        address = counter;
    if (r.cgaRowScanSubstitution()) address = (address & ~(1u << 13)) | ((rowScan & 1) << 13);
    if (r.herculesRowScanSubstitution()) address = (address & ~(1u << 14)) | (((rowScan >> 1) & 1) << 14);
    return address & (planeBytes_ - 1);
}

// Attribute controller: colour plane enable, palette register, then bits 4-7
// of the DAC index from the palette or from the colour select register.
uint8_t VgaCard::attributeOutput(uint8_t colour) const {
    const VgaRegisters& r = regs_;
    uint8_t value = r.attribute[colour & r.colourPlaneEnable()];
    uint8_t high = r.paletteBits54FromColourSelect() ? uint8_t((r.colourSelect() & 0x03) << 4) : uint8_t(value & 0x30);
    return uint8_t((value & 0x0F) | high | ((r.colourSelect() & 0x0C) << 4));
}

Frame VgaCard::screen() const { return regs_.graphicsMode() ? renderGraphics().expanded() : renderText(); }

std::optional<IndexedFrame> VgaCard::indexedScreen() const {
    if (!regs_.graphicsMode()) return std::nullopt;
    return renderGraphics();
}

// Each pixel as the value that the planes give it, before the attribute
// controller, with the colour that every value shows through it and the DAC.
IndexedFrame VgaCard::renderGraphics() const {
    const VgaGeometry g = geometry(true);
    const bool colours256 = regs_.colours256();
    const uint32_t dotDivide = regs_.dotsPerPixel();
    // Scan lines that repeat one another are shown once: double scanning,
    // and character rows whose scan lines all fetch the same memory.
    const bool rowScanInAddress = regs_.cgaRowScanSubstitution() || regs_.herculesRowScanSubstitution();
    const uint32_t lineDivide = g.doubleScan * (rowScanInAddress ? 1 : g.rowScans);

    IndexedFrame f;
    f.width = int(g.chars * 8 / dotDivide);
    f.height = int(g.lines / lineDivide);
    f.numbers.assign(std::size_t(f.width) * std::size_t(f.height), 0);
    const bool blanked = regs_.screenOff() || !regs_.displayOn();
    if (blanked) return f;  // every pixel black

    // The colour of every value a pixel can take, through the attribute
    // controller and the DAC, once per frame.
    std::array<uint32_t, 256>& colourOf = f.colours;
    const auto& palette = regs_.attribute;  // registers 0-15
    for (int v = 0; v < 256; ++v) {
        // 256 colours: each half of the byte passes the palette on its own.
        const uint8_t index = colours256 ? uint8_t(((palette[v >> 4] & 0x0F) << 4) | (palette[v & 0x0F] & 0x0F))
                                         : attributeOutput(uint8_t(v & 0x0F));
        colourOf[std::size_t(v)] = outputColour(index);
    }

    for (int y = 0; y < f.height; ++y) {
        const uint32_t scan = uint32_t(y) * lineDivide / g.doubleScan;
        const uint32_t row = scan / g.rowScans;
        const uint32_t rowScan = scan % g.rowScans;
        const uint32_t rowCounter = g.start + row * g.pitch;
        uint32_t fetched = ~0u;
        std::array<uint8_t, 4> bytes{};
        uint8_t* out = &f.numbers[std::size_t(y) * std::size_t(f.width)];
        for (int x = 0; x < f.width; ++x) {
            const uint32_t dot = uint32_t(x) * dotDivide;
            if (dot / 8 != fetched) {  // one fetch of all four planes per character clock
                fetched = dot / 8;
                const uint32_t address = scanAddress(rowCounter + fetched, rowScan);
                const uint8_t* planes = cell(address);
                for (int p = 0; p < 4; ++p) bytes[std::size_t(p)] = planes[p];
            }
            uint8_t value;
            if (colours256) {
                value = bytes[(dot / 2) % 4];  // four pixels per character clock, one from each plane
            } else {
                const int bit = 7 - int(dot % 8);
                value = uint8_t(((bytes[0] >> bit) & 1) | (((bytes[1] >> bit) & 1) << 1) |
                                (((bytes[2] >> bit) & 1) << 2) | (((bytes[3] >> bit) & 1) << 3));
            }
            out[x] = value;
        }
    }
    return f;
}

// Text modes show each cell's background colour, and a block of the
// foreground colour in the middle of every cell that holds a visible
// character: enough to see where text stands, without a font.
Frame VgaCard::renderText() const {
    const VgaGeometry g = geometry(false);
    Frame f;
    f.graphics = false;
    f.width = int(g.chars * g.dotsPerChar);
    f.height = int(g.lines / g.doubleScan);
    f.pixels.assign(std::size_t(f.width) * std::size_t(f.height), 0);
    if (regs_.screenOff() || !regs_.displayOn()) return f;
    const bool blink = regs_.blinking();
    std::array<uint32_t, 16> colourOf{};
    for (int c = 0; c < 16; ++c) colourOf[std::size_t(c)] = outputColour(attributeOutput(uint8_t(c)));
    for (int y = 0; y < f.height; ++y) {
        const uint32_t row = uint32_t(y) / g.rowScans;
        const uint32_t rowScan = uint32_t(y) % g.rowScans;
        const bool middleScan = rowScan >= g.rowScans / 4 && rowScan < g.rowScans * 3 / 4;
        uint32_t* out = &f.pixels[std::size_t(y) * std::size_t(f.width)];
        for (uint32_t column = 0; column < g.chars; ++column) {
            const uint32_t address = scanAddress(g.start + row * g.pitch + column, rowScan);
            const uint8_t character = cell(address)[0];
            const uint8_t attribute = cell(address)[1];
            const bool visible = character != 0x00 && character != 0x20 && character != 0xFF;
            const uint32_t background = colourOf[(attribute >> 4) & (blink ? 0x07 : 0x0F)];
            const uint32_t foreground = colourOf[attribute & 0x0F];
            for (uint32_t dot = 0; dot < g.dotsPerChar; ++dot) {
                const bool lit = visible && middleScan && dot >= 2 && dot + 2 < g.dotsPerChar;
                out[column * g.dotsPerChar + dot] = lit ? foreground : background;
            }
        }
    }
    return f;
}

}  // namespace emu
