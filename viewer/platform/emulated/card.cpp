#include "card.h"

namespace emu {

uint32_t Card::writeSpan(uint32_t address, const MemorySpan& span) {
    uint32_t done = 0;
    while (done < span.count && writeMemory(address + done, span[done])) ++done;
    return done;
}

}  // namespace emu
