// Software interrupts, the interrupt flag and the address of the tick
// handler's entry on the real machine.
#include "viewer/platform/dos/dos_program.h"

#include "viewer/platform/pc.h"

namespace {

uint16_t dataSegment() {
    uint16_t segment;
    asm("movw %%ds, %w0" : "=r"(segment));
    return segment;
}

}  // namespace

namespace pc {

void biosInt(uint8_t vector, Registers& regs) {
    if (regs.data) {
        // A block in the data segment goes to the service both as
        // DS:DX and as ES:DI; each service reads the pair it defines.
        const uint16_t near = uint16_t(reinterpret_cast<uintptr_t>(regs.data));
        regs.ds = regs.es = dataSegment();
        regs.dx = regs.di = near;
    }
    callService(vector, &regs);
}

void disableInterrupts() { asm volatile("cli" ::: "memory"); }
void enableInterrupts() { asm volatile("sti" ::: "memory"); }
void halt() { asm volatile("hlt" ::: "memory"); }

FarAddress tickHandlerAddress() { return {codeSegment(), uint16_t(reinterpret_cast<uintptr_t>(&tickEntry))}; }

}  // namespace pc
