// I/O ports of the real machine: IN and OUT through DX, so that every port
// number of the 64 KB port space can be used.
#include "viewer/platform/pc.h"

namespace pc {

void outb(uint16_t port, uint8_t value) { asm volatile("outb %b0, %w1" : : "a"(value), "d"(port)); }

void outw(uint16_t port, uint16_t value) {
    // A 16-bit OUT puts AL on the port and AH on the port above it.
    asm volatile("outw %w0, %w1" : : "a"(value), "d"(port));
}

uint8_t inb(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %b0" : "=a"(value) : "d"(port));
    return value;
}

}  // namespace pc
