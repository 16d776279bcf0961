// Memory anywhere in the first megabyte. FS carries the far segment, so that
// DS, ES and SS keep the program's own segment that compiled code relies on.
// Offsets go through 16-bit registers and wrap within their segment.
#include "viewer/platform/pc.h"

namespace pc {

uint8_t peekb(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%%bx), %b0" : "=q"(value) : "r"(segment), "b"(offset) : "memory");
    return value;
}

uint16_t peekw(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%%bx), %w0" : "=r"(value) : "r"(segment), "b"(offset) : "memory");
    return value;
}

void pokeb(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %w0, %%fs\n\tmovb %b2, %%fs:(%%bx)" : : "r"(segment), "b"(offset), "q"(value) : "memory");
}

void pokew(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%%bx)" : : "r"(segment), "b"(offset), "r"(value) : "memory");
}

void moveBytes(uint16_t dstSegment, uint16_t dstOffset, uint16_t srcSegment, uint16_t srcOffset, uint16_t count) {
    // REP MOVSB with 16-bit SI, DI and CX: DS:SI to ES:DI, both offsets
    // wrapping at 64 KB. DS and ES are the program's own again afterwards.
    asm volatile(
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "movw %w0, %%es\n\t"
        "movw %w1, %%ds\n\t"
        "cld\n\t"
        "rep movsb (%%si), %%es:(%%di)\n\t"
        "popw %%es\n\t"
        "popw %%ds"
        : "+r"(dstSegment), "+r"(srcSegment), "+D"(dstOffset), "+S"(srcOffset), "+c"(count)
        :
        : "memory");
}

void fillBytes(uint16_t segment, uint16_t offset, uint8_t value, uint16_t count) {
    // REP STOSB with 16-bit DI and CX: AL to ES:DI, the offset wrapping at 64 KB.
    asm volatile(
        "pushw %%es\n\t"
        "movw %w0, %%es\n\t"
        "cld\n\t"
        "rep stosb %%al, %%es:(%%di)\n\t"
        "popw %%es"
        : "+r"(segment), "+D"(offset), "+c"(count)
        : "a"(value)
        : "memory");
}

void fillWords(uint16_t segment, uint16_t offset, uint16_t value, uint16_t count) {
    // REP STOSW: AX to ES:DI, CX words.
    asm volatile(
        "pushw %%es\n\t"
        "movw %w0, %%es\n\t"
        "cld\n\t"
        "rep stosw %%ax, %%es:(%%di)\n\t"
        "popw %%es"
        : "+r"(segment), "+D"(offset), "+c"(count)
        : "a"(value)
        : "memory");
}

}  // namespace pc
