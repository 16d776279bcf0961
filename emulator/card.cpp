#include "emulator/card.h"

namespace emu {

Frame IndexedFrame::expanded() const {
    Frame f;
    f.graphics = true;
    f.width = width;
    f.height = height;
    f.pixels.resize(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) f.pixels[i] = colours[numbers[i]];
    return f;
}

uint32_t Card::writeSpan(uint32_t address, const MemorySpan& span) {
    uint32_t done = 0;
    while (done < span.count && writeMemory(address + done, span[done])) ++done;
    return done;
}

}  // namespace emu
