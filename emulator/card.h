// A display adapter on the emulated PC's bus. Each card models its own
// registers and memory; the bus (bus.cpp) asks every card in turn and a port
// or address that no card decodes reads FFh, as on the PC bus.
#pragma once

#include "emulator/vga_dac.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace emu {

// What the monitor shows: the card's active display at its own resolution,
// one 0xRRGGBB value per pixel, top row first.
struct Frame {
    int width = 0;
    int height = 0;
    bool graphics = false;  // false: a text mode (pixels may be empty)
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// A graphics screen as colour numbers, one a pixel, top row first, each
// showing as colours[number] (0xRRGGBB): what a card gives whose pixels all
// become colours through one table of 256 (the VGA's attribute controller and
// DAC).
struct IndexedFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> numbers;
    std::array<uint32_t, 256> colours{};
    // The screen as its pixels' colours.
    Frame expanded() const;
};

// Emulated time in microseconds, for retrace and sync status bits.
using Microseconds = uint64_t;

// The bytes of one string store (REP STOSB, REP STOSW or REP MOVSB): `count`
// bytes copied from `source`, or, without a source, `pattern` repeated (its
// low byte first; a byte fill has both halves equal).
struct MemorySpan {
    const uint8_t* source = nullptr;
    uint16_t pattern = 0;
    uint32_t count = 0;

    uint8_t operator[](uint32_t i) const { return source ? source[i] : uint8_t(pattern >> ((i & 1) * 8)); }
    bool fill() const { return !source; }
    // The span from byte `skip` on, `length` bytes (a word pattern keeps its phase).
    MemorySpan part(uint32_t skip, uint32_t length) const {
        MemorySpan p = *this;
        if (source)
            p.source += skip;
        else if (skip & 1)
            p.pattern = uint16_t(pattern >> 8 | pattern << 8);
        p.count = length;
        return p;
    }
};

// The bytes of `span` into plain memory at `to` (which may overlap a copy's
// source only below it). Short spans, the most common, go byte by byte.
inline void storeBytes(uint8_t* to, const MemorySpan& span) {
    constexpr uint32_t shortSpan = 32;
    if (span.count <= shortSpan) {
        for (uint32_t i = 0; i < span.count; ++i) to[i] = span[i];
    } else if (span.source) {
        std::memmove(to, span.source, span.count);
    } else if (uint8_t(span.pattern) == uint8_t(span.pattern >> 8)) {
        std::memset(to, uint8_t(span.pattern), span.count);
    } else {
        for (uint32_t i = 0; i < span.count; ++i) to[i] = span[i];
    }
}

// A stretch of I/O ports, both ends included.
struct PortRange {
    uint16_t first;
    uint16_t last;
};
constexpr PortRange everyPort{0x0000, 0xFFFF};

class Card {
public:
    virtual ~Card() = default;
    // Power-on state of every register and of the memory, the state a card
    // is built in.
    virtual void reset() = 0;
    // I/O ports: false when the card does not decode the port.
    virtual bool readPort(uint16_t port, uint8_t& value, Microseconds now) = 0;
    virtual bool writePort(uint16_t port, uint8_t value, Microseconds now) = 0;
    // The ports the card's address decoder can ever answer, whatever its
    // registers say; the bus asks the card only about these.
    virtual std::span<const PortRange> portRanges() const { return {&everyPort, 1}; }
    // The colour DAC, on a card that has one: it takes ports 3C6h-3C9h
    // whatever the card's other registers say, and the bus hands the first
    // card's DAC those ports directly (a palette load writes them by the
    // thousand).
    virtual VgaDac* paletteDac() { return nullptr; }
    // Physical memory addresses (video windows A0000h-BFFFFh, the video ROM
    // from C0000h): false when the card does not decode the address.
    virtual bool readMemory(uint32_t address, uint8_t& value) = 0;
    virtual bool writeMemory(uint32_t address, uint8_t value) = 0;
    // The bytes of `span` stored from `address` on, as that many single
    // writes would store them: returns how many of the first bytes the card
    // decodes (0 when it does not decode `address`). Cards whose memory
    // takes a span at once override it; this one writes byte by byte.
    virtual uint32_t writeSpan(uint32_t address, const MemorySpan& span);
    // The picture on the monitor, computed from the card's memory and registers.
    virtual Frame screen() const = 0;
    // The same picture as colour numbers, in a graphics mode of a card that
    // has them; nothing otherwise.
    virtual std::optional<IndexedFrame> indexedScreen() const { return std::nullopt; }
};

}  // namespace emu
