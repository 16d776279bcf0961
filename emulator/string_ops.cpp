// The machine's memory stores and string instructions, and the colour and
// retrace hooks. Each one is an instruction boundary, where a pending
// interrupt is taken.
#include "emulator/machine.h"

#include <algorithm>

namespace emu {

void Machine::presentColours() {
    paletteTouched_ = false;
    poll();  // the colours changed: let the host present them
}

void Machine::beginRetraceWait() {
    paletteSinceStatusRead_ = false;
    if (hooks_) hooks_->retraceWait(*this);
}

void Machine::pokeb(uint16_t segment, uint16_t offset, uint8_t value) {
    boundary();
    bus_.write(Bus::linear(segment, offset), value);
}

void Machine::storeString(uint16_t segment, uint16_t offset, uint16_t pattern, uint32_t bytes) {
    boundary(bytes);
    if (offset + bytes <= 0x10000) {
        bus_.writeSpan(Bus::linear(segment, offset), {nullptr, pattern, bytes});
        return;
    }
    for (uint32_t done = 0; done < bytes;) {
        const uint32_t part = std::min(bytes - done, 0x10000u - offset);
        bus_.writeSpan(Bus::linear(segment, offset), MemorySpan{nullptr, pattern, bytes}.part(done, part));
        offset = uint16_t(offset + part);
        done += part;
    }
}

void Machine::moveString(uint16_t dstSegment, uint16_t dstOffset, uint16_t srcSegment, uint16_t srcOffset,
                         uint32_t bytes) {
    boundary(bytes);
    if (dstOffset + bytes <= 0x10000 && srcOffset + bytes <= 0x10000) {
        bus_.copy(Bus::linear(dstSegment, dstOffset), Bus::linear(srcSegment, srcOffset), bytes);
        return;
    }
    for (uint32_t done = 0; done < bytes;) {
        const uint32_t part = std::min({bytes - done, 0x10000u - dstOffset, 0x10000u - srcOffset});
        bus_.copy(Bus::linear(dstSegment, dstOffset), Bus::linear(srcSegment, srcOffset), part);
        dstOffset = uint16_t(dstOffset + part);
        srcOffset = uint16_t(srcOffset + part);
        done += part;
    }
}

}  // namespace emu
