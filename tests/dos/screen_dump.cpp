#include "tests/dos/screen_dump.h"

#include <cstring>

namespace dump {
namespace {

uint32_t dacColour(const Dump& d, uint8_t index) {
    index &= d.dacMask;
    const uint8_t* entry = &d.dac[index * 3];
    return uint32_t(entry[0] & 0x3F) << 16 | uint32_t(entry[1] & 0x3F) << 8 | uint32_t(entry[2] & 0x3F);
}

// One byte per pixel, rows of `width` bytes from the start of memory.
Screen linear(const Dump& d, int width, int height) {
    Screen s{width, height, false, {}};
    s.pixels.reserve(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            s.pixels.push_back(dacColour(d, d.memory[std::size_t(y) * std::size_t(width) + std::size_t(x)]));
    return s;
}

// Four planes of 64 KB, `width` / 8 bytes a row in each, leftmost pixel in
// bit 7; the four bits of a pixel form its colour number (plane 0 = bit 0).
std::vector<uint8_t> planarNumbers(const Dump& d, int width, int height) {
    std::vector<uint8_t> numbers;
    const int rowBytes = width / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t offset = std::size_t(y * rowBytes + x / 8);
            const int bit = 7 - (x & 7);
            uint8_t n = 0;
            for (int plane = 0; plane < 4; ++plane)
                n |= uint8_t(((d.memory[std::size_t(plane) * 0x10000 + offset] >> bit) & 1) << plane);
            numbers.push_back(n);
        }
    return numbers;
}

// A colour number through the attribute controller's palette and colour
// select to a DAC register, as the VGA does in its 16-colour modes.
uint8_t attributeToDac(const Dump& d, uint8_t number) {
    const uint8_t palette = d.attribute[number & d.attribute[0x12] & 0x0F];
    const uint8_t mode = d.attribute[0x10];
    const uint8_t select = d.attribute[0x14];
    uint8_t index = (mode & 0x80) ? uint8_t(((select & 0x03) << 4) | (palette & 0x0F)) : uint8_t(palette & 0x3F);
    return uint8_t(index | ((select & 0x0C) << 4));
}

// One bit per pixel in interleaved banks of 2000h bytes: row y at
// (y / banks) * rowBytes + (y % banks) * 2000h.
Screen interleaved(const Dump& d, int width, int height, int banks) {
    Screen s{width, height, true, {}};
    const int rowBytes = width / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t offset = std::size_t((y / banks) * rowBytes + (y % banks) * 0x2000 + x / 8);
            s.pixels.push_back(uint32_t((d.memory[offset] >> (7 - (x & 7))) & 1));
        }
    return s;
}

bool need(const Dump& d, std::size_t bytes, std::string& error) {
    if (d.memory.size() >= bytes) return true;
    error = "the dump holds " + std::to_string(d.memory.size()) + " bytes of video memory, " + std::to_string(bytes) +
            " needed";
    return false;
}

}  // namespace

std::optional<Dump> parse(const std::vector<uint8_t>& bytes) {
    Dump d;
    const std::size_t registersAt = 6;
    const std::size_t registerBytes = 1 + 5 + 0x19 + 9 + 0x15 + 1 + 768;
    const std::size_t memoryAt = registersAt + registerBytes + 4;
    if (bytes.size() < memoryAt || std::memcmp(bytes.data(), "QDMP", 4) != 0) return std::nullopt;
    d.biosMode = bytes[4];
    d.vgaRegisters = bytes[5] & 1;
    const uint8_t* p = bytes.data() + registersAt;
    d.misc = *p++;
    std::memcpy(d.sequencer, p, sizeof d.sequencer), p += sizeof d.sequencer;
    std::memcpy(d.crtc, p, sizeof d.crtc), p += sizeof d.crtc;
    std::memcpy(d.graphics, p, sizeof d.graphics), p += sizeof d.graphics;
    std::memcpy(d.attribute, p, sizeof d.attribute), p += sizeof d.attribute;
    d.dacMask = *p++;
    std::memcpy(d.dac, p, sizeof d.dac), p += sizeof d.dac;
    const uint32_t count = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    if (bytes.size() != memoryAt + count) return std::nullopt;
    d.memory.assign(bytes.begin() + std::ptrdiff_t(memoryAt), bytes.end());
    return d;
}

std::optional<Screen> decode(const Dump& d, Family family, std::string& error) {
    const bool dac = family != Family::ega && family != Family::cga && family != Family::hercules;
    if (dac && !d.vgaRegisters) {
        error = "no VGA registers in the dump";
        return std::nullopt;
    }
    switch (d.biosMode) {
        case 0x13:
            if (!dac || !need(d, 64000, error)) break;
            return linear(d, 320, 200);
        case 0x12:
        case 0x10: {
            const int height = d.biosMode == 0x12 ? 480 : 350;
            if (!need(d, 4 * 0x10000, error)) break;
            const auto numbers = planarNumbers(d, 640, height);
            Screen s{640, height, !dac, {}};
            for (uint8_t n : numbers) s.pixels.push_back(dac ? dacColour(d, attributeToDac(d, n)) : n);
            return s;
        }
        case 0x06:
            if (!need(d, 0x4000, error)) break;
            return interleaved(d, 640, 200, 2);
        case 0x07:
            // Hercules graphics is programmed port by port; the BIOS still
            // records the monochrome text mode.
            if (family != Family::hercules || !need(d, 0x8000, error)) break;
            return interleaved(d, 720, 348, 4);
        case 0x2E:
        case 0x5F:
            if ((d.biosMode == 0x2E) != (family == Family::tseng) || !need(d, 640 * 480, error)) break;
            return linear(d, 640, 480);
        default:
            break;
    }
    if (error.empty()) error = "BIOS mode " + std::to_string(d.biosMode) + " is no graphics screen of this machine";
    return std::nullopt;
}

}  // namespace dump
