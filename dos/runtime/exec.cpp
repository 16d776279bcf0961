// EXEC: loading and running a child program (16-bit code only).
#include "dos/runtime/dos_calls.h"
#include "dos/runtime/dos_process.h"

// EXEC's saved stack and its outcome live in the code segment, which is the
// data segment; the interrupt call reads and writes the program's data
// behind the compiler's back.
extern "C" {
uint32_t execSavedEsp;
uint8_t execFailed;
}

namespace doscall {

bool execProgram(const char* path, const void* block) {
    asm volatile(
        "pushal\n\t"
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "movl %%esp, %%cs:execSavedEsp\n\t"
        "movw $0x4B00, %%ax\n\t"
        "int $0x21\n\t"
        "movw %%cs, %%bx\n\t"
        "movw %%bx, %%ss\n\t"
        "movl %%cs:execSavedEsp, %%esp\n\t"  // all 32 bits: the compiled code addresses through ESP
        "setc %%cs:execFailed\n\t"
        "popw %%es\n\t"
        "popw %%ds\n\t"
        "popal"
        :
        : "d"(path), "b"(block)
        : "memory", "cc");
    return !execFailed;
}

}  // namespace doscall
