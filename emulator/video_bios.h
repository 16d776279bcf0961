// The video BIOS of a display adapter: its INT 10h services and its power-on
// set-up. It reaches its card only as the ROM code of a real adapter does,
// through ports and memory on the bus, and keeps its state in the BIOS data
// area (segment 0040h).
#pragma once

#include "emulator/bus.h"

#include "emulator/registers.h"

#include <cstdint>

namespace emu {

class VideoBios {
public:
    virtual ~VideoBios() = default;
    // Power-on self test: programs the start-up text mode (03h on colour
    // adapters, 07h on monochrome ones) and fills the BIOS data area.
    virtual void powerOn(Bus& bus) = 0;
    // INT 10h with the caller's registers. `regs.data`, when set, is the host
    // block that stands for ES:DI (AX=1B00h).
    virtual void interrupt(Registers& regs, Bus& bus) = 0;
};

// BIOS data area fields the video BIOS and the keyboard BIOS keep (physical
// addresses, segment 0040h).
namespace bda {
constexpr uint32_t equipment = 0x410;           // word; bits 4-5: 11b monochrome, 10b colour 80 columns
constexpr uint32_t keyboardHead = 0x41A;        // word: offset of the next key to read
constexpr uint32_t keyboardTail = 0x41C;        // word: offset where the next key is stored
constexpr uint32_t keyboardBuffer = 0x41E;      // 16 words, offsets 001Eh-003Dh
constexpr uint32_t videoMode = 0x449;           // byte
constexpr uint32_t columns = 0x44A;             // word
constexpr uint32_t pageBytes = 0x44C;           // word
constexpr uint32_t pageStart = 0x44E;           // word
constexpr uint32_t cursorPositions = 0x450;     // 8 words
constexpr uint32_t cursorShape = 0x460;         // word
constexpr uint32_t activePage = 0x462;          // byte
constexpr uint32_t crtcPort = 0x463;            // word: 3D4h or 3B4h
constexpr uint32_t modeControl = 0x465;         // byte: the CGA/MDA mode register value
constexpr uint32_t colourSelect = 0x466;        // byte
constexpr uint32_t timerTicks = 0x46C;          // dword: ticks since midnight
constexpr uint32_t midnightFlag = 0x470;        // byte
constexpr uint32_t keyboardStart = 0x480;       // word: 001Eh
constexpr uint32_t keyboardEnd = 0x482;         // word: 003Eh
constexpr uint32_t rows = 0x484;                // byte: text rows less one
constexpr uint32_t charHeight = 0x485;          // word
constexpr uint32_t videoControl = 0x487;        // byte: EGA/VGA feature bits
constexpr uint32_t videoSwitches = 0x488;       // byte
constexpr uint32_t vgaFlags = 0x489;            // byte
constexpr uint32_t displayCombination = 0x48A;  // byte
}  // namespace bda

}  // namespace emu
