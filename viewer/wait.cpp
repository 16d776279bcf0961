// The timed wait: timer ticks counted by our own handler on interrupt 1Ch.
#include "viewer/viewer.h"

#include "viewer/platform/pc.h"

namespace {

constexpr uint8_t userTickVector = 0x1C;

void setTickVector(uint16_t segment, uint16_t offset) {
    pc::Registers regs;
    regs.ax = 0x2500 | userTickVector;  // INT 21h AH=25h: set vector AL to DS:DX
    regs.ds = segment;
    regs.dx = offset;
    pc::disableInterrupts();
    pc::biosInt(0x21, regs);
    pc::enableInterrupts();
}

}  // namespace

void timedWait() {
    ViewerState& s = viewerState;

    pc::Registers regs;
    regs.ax = 0x3500 | userTickVector;  // INT 21h AH=35h: ES:BX = vector AL
    pc::disableInterrupts();
    pc::biosInt(0x21, regs);
    pc::enableInterrupts();
    s.savedTimerVector[0] = regs.es;
    s.savedTimerVector[1] = regs.bx;

    const pc::FarAddress handler = pc::tickHandlerAddress();
    setTickVector(handler.segment, handler.offset);

    s.ticksLeft = uint16_t(s.waitSeconds * s.ticksPerSecond);
    // Nothing to do but wait for the handler to count down; each pass sleeps
    // until the next interrupt.
    while (s.ticksLeft != 0) pc::halt();

    setTickVector(s.savedTimerVector[0], s.savedTimerVector[1]);
}

void timerTickHandler() {
    ViewerState& s = viewerState;
    pc::enableInterrupts();
    if (s.ticksLeft == 0) return;
    if (s.keyEndsWait) {
        pc::Registers regs;
        regs.ax = 0x0100;  // INT 16h AH=01h: is a key waiting? It stays queued.
        pc::biosInt(0x16, regs);
        if (!(regs.flags & pc::zeroFlag)) {
            s.ticksLeft = 1;
            s.exitCode = uint8_t(regs.ax);
        }
    }
    s.ticksLeft = uint16_t(s.ticksLeft - 1);
}
