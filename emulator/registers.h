// A software interrupt's registers and a far address, as the emulated PC's
// BIOS and DOS services take and return them.
#pragma once

#include <cstdint>

namespace emu {

// `data`, when not null, is a block in the program's own data segment that
// a service takes as ES:DI or DS:DX and may fill (the video state buffer of
// INT 10h AX=1B00h) or only read (the "$"-terminated text of INT 21h AH=09h).
// Otherwise `ds` and `es` are passed as given and come back as the service
// left them.
struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    uint16_t ds = 0, es = 0;
    uint16_t flags = 0;  // after the call: bit 0 carry, bit 6 zero
    void* data = nullptr;
};

constexpr uint16_t carryFlag = 0x0001;
constexpr uint16_t zeroFlag = 0x0040;

struct FarAddress {
    uint16_t segment;
    uint16_t offset;
};

}  // namespace emu
