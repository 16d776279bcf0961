// Helpers for driving an emulated machine the way a DOS program does:
// port and memory accesses and INT 10h calls.
#pragma once

#include "viewer/platform/pc.h"
#include "emulator/machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cards_test {

inline std::unique_ptr<emu::Machine> machine(const std::string& name) {
    auto m = emu::Machine::create(name);
    if (!m) ADD_FAILURE() << "no machine named " << name;
    return m;
}

inline emu::Registers int10(emu::Machine& m, uint16_t ax, uint16_t bx = 0) {
    emu::Registers r;
    r.ax = ax;
    r.bx = bx;
    m.biosInt(0x10, r);
    return r;
}

inline void setMode(emu::Machine& m, uint8_t mode) { int10(m, mode); }
inline uint8_t currentMode(emu::Machine& m) { return uint8_t(int10(m, 0x0F00).ax); }

// A word output: low byte to the index port, high byte to the data port.
inline void outw(emu::Machine& m, uint16_t port, uint16_t value) {
    m.outb(port, uint8_t(value));
    m.outb(uint16_t(port + 1), uint8_t(value >> 8));
}

inline uint32_t linear(uint16_t segment, uint16_t offset) { return (uint32_t(segment) << 4) + offset; }

// A test picture that no card layout produces by accident: a pseudo-random
// bit per pixel from a small linear congruential generator.
inline std::vector<uint8_t> noisePicture(int width, int height, uint32_t seed, int levels = 2) {
    std::vector<uint8_t> pixels(std::size_t(width) * std::size_t(height));
    uint32_t state = seed;
    for (auto& p : pixels) {
        state = state * 1103515245u + 12345u;
        p = uint8_t((state >> 16) % uint32_t(levels));
    }
    return pixels;
}

}  // namespace cards_test
