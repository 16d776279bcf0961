// The calls of pc.h on the emulated PC: each goes to the machine that is
// running (emu::Machine::active()).
#include "emulator/machine.h"
#include "viewer/platform/pc.h"

#include <algorithm>

namespace pc {

using emu::Machine;

void outb(uint16_t port, uint8_t value) { Machine::active().outb(port, value); }

void outw(uint16_t port, uint16_t value) {
    Machine& m = Machine::active();
    m.outb(port, uint8_t(value));
    m.outb(uint16_t(port + 1), uint8_t(value >> 8));
}

uint8_t inb(uint16_t port) { return Machine::active().inb(port); }

uint8_t peekb(uint16_t segment, uint16_t offset) { return Machine::active().peekb(segment, offset); }

uint16_t peekw(uint16_t segment, uint16_t offset) {
    Machine& m = Machine::active();
    const uint8_t low = m.peekb(segment, offset);
    return uint16_t(low | (m.peekb(segment, uint16_t(offset + 1)) << 8));
}

void pokeb(uint16_t segment, uint16_t offset, uint8_t value) { Machine::active().pokeb(segment, offset, value); }

void pokew(uint16_t segment, uint16_t offset, uint16_t value) {
    Machine& m = Machine::active();
    m.pokeb(segment, offset, uint8_t(value));
    m.pokeb(segment, uint16_t(offset + 1), uint8_t(value >> 8));
}

void moveBytes(uint16_t dstSegment, uint16_t dstOffset, uint16_t srcSegment, uint16_t srcOffset, uint16_t count) {
    Machine::active().moveString(dstSegment, dstOffset, srcSegment, srcOffset, count);
}

void fillBytes(uint16_t segment, uint16_t offset, uint8_t value, uint16_t count) {
    Machine::active().storeString(segment, offset, uint16_t(value * 0x101), count);
}

void fillWords(uint16_t segment, uint16_t offset, uint16_t value, uint16_t count) {
    Machine::active().storeString(segment, offset, value, uint32_t(count) * 2);
}

void expandRuns(RunSpan& span) {
    // Over spans: a stretch of literal bytes is one move, a run one store.
    Machine& m = Machine::active();
    if (span.sourceBytes == 0) return;
    const uint16_t halfSource = uint16_t((span.sourceBytes - 1) / 2);
    const bool rowEnd = span.rowEnd != 0 && span.room <= halfSource;
    uint16_t room = std::min(span.room, halfSource);
    while (room != 0) {
        const uint8_t code = m.peekb(span.srcSegment, span.srcOffset);
        uint16_t count = 1;
        if (code < 0xC0) {
            while (count < room && m.peekb(span.srcSegment, uint16_t(span.srcOffset + count)) < 0xC0) ++count;
            m.moveString(span.dstSegment, span.dstOffset, span.srcSegment, span.srcOffset, count);
            span.srcOffset = uint16_t(span.srcOffset + count);
        } else {
            count = code & 0x3F;
            if (count == 0 || (count > room && !rowEnd)) return;
            count = std::min(count, room);
            const uint8_t value = m.peekb(span.srcSegment, uint16_t(span.srcOffset + 1));
            m.storeString(span.dstSegment, span.dstOffset, uint16_t(value * 0x101), count);
            span.srcOffset = uint16_t(span.srcOffset + 2);
        }
        span.dstOffset = uint16_t(span.dstOffset + count);
        room = uint16_t(room - count);
    }
}

void biosInt(uint8_t vector, Registers& regs) {
    emu::Registers machineRegs{regs.ax, regs.bx, regs.cx, regs.dx,    regs.si,
                               regs.di, regs.ds, regs.es, regs.flags, regs.data};
    Machine::active().biosInt(vector, machineRegs);
    regs = {machineRegs.ax, machineRegs.bx, machineRegs.cx, machineRegs.dx,    machineRegs.si,
            machineRegs.di, machineRegs.ds, machineRegs.es, machineRegs.flags, machineRegs.data};
}

void disableInterrupts() { Machine::active().disableInterrupts(); }

void enableInterrupts() { Machine::active().enableInterrupts(); }

void halt() { Machine::active().halt(); }

// Every machine's DOS loads the program at the same segment.
uint16_t codeSegment() { return Machine::programSegment; }

uint32_t imageBytes() { return Machine::active().imageBytes(); }

FarAddress tickHandlerAddress() { return {Machine::programTickHandler.segment, Machine::programTickHandler.offset}; }

}  // namespace pc
