// A fresh machine of one kind, and the few register sequences the tests use
// to look at it from the CPU's side.
#pragma once

#include "viewer/platform/pc.h"
#include "emulator/machine.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace emu::testing {

inline std::unique_ptr<Machine> makeMachine(const std::string& name) {
    auto m = Machine::create(name);
    if (!m) throw std::runtime_error("no machine named " + name);
    return m;
}

inline pc::Registers interrupt(uint8_t vector, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc::Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    pc::biosInt(vector, r);
    return r;
}

inline void setMode(uint8_t mode) { interrupt(0x10, mode); }

inline uint8_t sequencer(uint8_t index) {
    pc::outb(0x3C4, index);
    return pc::inb(0x3C5);
}

inline uint8_t graphics(uint8_t index) {
    pc::outb(0x3CE, index);
    return pc::inb(0x3CF);
}

inline uint8_t crtc(uint8_t index) {
    pc::outb(0x3D4, index);
    return pc::inb(0x3D5);
}

// Reads an attribute register; the display stays on.
inline uint8_t attribute(uint8_t index) {
    pc::inb(0x3DA);
    pc::outb(0x3C0, uint8_t(index | 0x20));
    uint8_t value = pc::inb(0x3C1);
    pc::inb(0x3DA);
    return value;
}

inline std::array<uint8_t, 3> dacEntry(uint8_t index) {
    pc::outb(0x3C7, index);
    std::array<uint8_t, 3> rgb{};
    for (auto& c : rgb) c = pc::inb(0x3C9);
    return rgb;
}

inline void setDacEntry(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    pc::outb(0x3C8, index);
    pc::outb(0x3C9, r);
    pc::outb(0x3C9, g);
    pc::outb(0x3C9, b);
}

// The colour a monitor shows for a 6-bit DAC triple: the six bits repeated
// into eight, so 0 stays black and 63 is full scale.
inline uint32_t rgbOf(uint8_t r, uint8_t g, uint8_t b) {
    auto wide = [](uint8_t v) { return uint32_t(v << 2 | v >> 4); };
    return (wide(r) << 16) | (wide(g) << 8) | wide(b);
}

}  // namespace emu::testing
