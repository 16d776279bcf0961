// The Motorola 6845 CRT controller of the CGA, MDA and Hercules cards: an
// address register and eighteen registers R0-R17, and the beam position that
// its counters give at a moment of emulated time.
#pragma once

#include "emulator/card.h"

#include <array>
#include <cstdint>

namespace emu {

struct Mc6845 {
    uint8_t index = 0;            // address register (write-only)
    std::array<uint8_t, 18> r{};  // R0-R17

    void select(uint8_t value) { index = value & 0x1F; }

    // Data register write: each register keeps only the bits the chip has.
    void write(uint8_t value) {
        static constexpr uint8_t widths[18] = {0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x1F, 0x7F, 0x7F, 0x03,
                                               0x1F, 0x7F, 0x1F, 0x3F, 0xFF, 0x3F, 0xFF, 0x00, 0x00};
        if (index < 16) r[index] = value & widths[index];
    }

    // Data register read: only the cursor address (R14, R15) and the light
    // pen address (R16, R17) can be read; the others read as zero.
    uint8_t read() const { return index >= 14 && index < 18 ? r[index] : 0x00; }

    // The cards decode the controller at eight ports from `base` (3B0h or
    // 3D0h): every even one is the address register, every odd one the data
    // register. False for a port outside them, and for reading an even one.
    bool writePort(uint16_t base, uint16_t port, uint8_t value) {
        if (port < base || port >= base + 8) return false;
        if (port & 1)
            write(value);
        else
            select(value);
        return true;
    }
    bool readPort(uint16_t base, uint16_t port, uint8_t& value) const {
        if (port < base || port >= base + 8 || !(port & 1)) return false;
        value = read();
        return true;
    }

    uint32_t charactersPerLine() const { return uint32_t(r[0]) + 1; }       // R0 horizontal total
    uint32_t displayedCharacters() const { return r[1]; }                   // R1 horizontal displayed
    uint32_t scanLinesPerRow() const { return uint32_t(r[9] & 0x1F) + 1; }  // R9 maximum scan line
    uint32_t displayedRows() const { return r[6]; }                         // R6 vertical displayed
    uint32_t displayedScanLines() const { return displayedRows() * scanLinesPerRow(); }
    uint32_t totalScanLines() const { return (uint32_t(r[4] & 0x7F) + 1) * scanLinesPerRow() + (r[5] & 0x1F); }
    uint32_t startAddress() const { return (uint32_t(r[12] & 0x3F) << 8) | r[13]; }  // R12, R13

    struct Beam {
        bool horizontalSync;
        bool verticalSync;  // sixteen scan lines from R7, fixed by the chip
        bool displayEnable;
    };

    // Where the beam is at `now`, with a character clock of `characterMHz`.
    Beam beam(Microseconds now, double characterMHz) const {
        const uint64_t lineNanos = uint64_t(charactersPerLine() * 1000.0 / characterMHz);
        const uint64_t frameNanos = lineNanos * totalScanLines();
        const uint64_t intoFrame = (now * 1000) % (frameNanos ? frameNanos : 1);
        const uint32_t line = uint32_t(intoFrame / (lineNanos ? lineNanos : 1));
        const uint32_t character = uint32_t(double(intoFrame % (lineNanos ? lineNanos : 1)) * characterMHz / 1000.0);
        const uint32_t syncLine = uint32_t(r[7] & 0x7F) * scanLinesPerRow();
        const uint32_t syncWidth = (r[3] & 0x0F) ? (r[3] & 0x0F) : 16;
        return Beam{
            character >= r[2] && character < r[2] + syncWidth,
            line >= syncLine && line < syncLine + 16,
            character < displayedCharacters() && line < displayedScanLines(),
        };
    }
};

}  // namespace emu
