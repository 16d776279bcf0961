// Software interrupts of the DOS build: one register structure for every
// call, and one way to make the call. The program runs with CS = DS = ES =
// SS, so a near pointer into its data is a DS offset.
#pragma once

#include <stdint.h>

struct DosRegisters {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    bool carry = false;
};

inline uint16_t nearAddress(const void* p) { return uint16_t(reinterpret_cast<uintptr_t>(p)); }

// INT `vector` with the registers in `r`, and the registers and the carry
// flag it returns. BP is kept: some BIOS video services do not keep it.
template <uint8_t vector>
inline void intcall(DosRegisters& r) {
    asm volatile("pushw %%bp\n\tint %[vector]\n\tpopw %%bp\n\tsetc %[carry]"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di), [carry] "=qm"(r.carry)
                 : [vector] "i"(vector)
                 : "memory", "cc");
}

inline void int21(DosRegisters& r) { intcall<0x21>(r); }
inline void int10(DosRegisters& r) { intcall<0x10>(r); }

// A byte anywhere in the first megabyte.
inline uint8_t farByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("pushw %%es\n\tmovw %w1, %%es\n\tmovb %%es:(%%bx), %0\n\tpopw %%es"
                 : "=q"(value)
                 : "r"(segment), "b"(offset)
                 : "memory");
    return value;
}
