// The DOS build's software interrupts, for running a DOS program's C++ on
// the host: INT 21h goes to hostInt21, a small DOS with an in-memory disk,
// and far bytes come from a host copy of the first megabyte. DX is as wide
// as a host pointer, so a near pointer stays one.
#pragma once

#include <stdint.h>

struct DosRegisters {
    uint16_t ax = 0, bx = 0, cx = 0;
    uintptr_t dx = 0;
    uint16_t si = 0, di = 0;
    bool carry = false;
};

inline uintptr_t nearAddress(const void* p) { return reinterpret_cast<uintptr_t>(p); }

void hostInt21(DosRegisters& r);
inline void int21(DosRegisters& r) { hostInt21(r); }

extern uint8_t hostDosMemory[0x100000];
inline uint8_t farByte(uint16_t segment, uint16_t offset) { return hostDosMemory[(uint32_t(segment) << 4) + offset]; }
