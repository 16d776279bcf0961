// Software interrupts: the video BIOS (INT 10h), the keyboard BIOS (INT 16h),
// the time of day (INT 1Ah) and the DOS functions the program uses (INT 21h).
#include "emulator/machine.h"

#include <cstring>

namespace emu {

namespace {

// Charged to the emulated clock for each software interrupt, whichever service it asks for.
constexpr Microseconds interruptCost = 10;

uint8_t high(uint16_t v) { return uint8_t(v >> 8); }
uint8_t low(uint16_t v) { return uint8_t(v); }

}  // namespace

// Takes pending interrupts, records the call with AX as the program passed it, and spends the time
// before the service runs. Results go back through regs; the terminate calls leave by throwing
// ProgramExit, which run() turns into the exit code.
void Machine::biosInt(uint8_t vector, Registers& regs) {
    boundary();
    record(TraceEntry::Kind::interrupt, vector, regs.ax);
    bus_.clock().spend(interruptCost);
    switch (vector) {
        case 0x10:
            videoBios_->interrupt(regs, bus_);
            if (high(regs.ax) == 0x10) paletteSinceStatusRead_ = true;
            // Polling comes after the service, so the host sees its result. AH is also read
            // afterwards, so these tests rely on it still holding the function number.
            if (high(regs.ax) == 0x00 || high(regs.ax) == 0x10) poll();  // a new mode or new colours to present
            return;
        case 0x16:
            keyboardService(regs);
            return;
        case 0x1A:
            timeService(regs);
            return;
        case 0x20:
            throw ProgramExit{0};
        case 0x21:
            dosService(regs);
            return;
        default:
            return;  // the BIOS's IRET
    }
}

void Machine::keyboardService(Registers& regs) {
    Keystroke key;
    switch (high(regs.ax)) {
        case 0x00:
        case 0x10: {
            // Read a key: the BIOS waits with interrupts enabled until one comes.
            const bool savedFlag = interruptFlag_;
            // A key may arrive only through an interrupt, so the wait needs the flag set even if
            // the program had cleared it. Each change of the flag is followed by
            // updateAttention(), and the program's own setting is put back after the loop.
            interruptFlag_ = true;
            updateAttention();
            for (;;) {
                serviceInterrupts();
                if (takeKey(key, true)) break;
                // While keys are still scheduled, emulated time moves on to the next interrupt.
                // Only when none are left is the host asked, and a true answer means look again.
                if (!scheduledKeys_.empty()) {
                    waitForInterrupt();
                    continue;
                }
                if (hooks_ && hooks_->waitForKey(*this)) continue;
                // No key can ever come: answer Escape rather than hang.
                key = escapeKey;
                if (hooks_) hooks_->substitutedKey(key, *this);
                break;
            }
            interruptFlag_ = savedFlag;
            updateAttention();
            // Scan code 1Eh with character 61h gives AX = 1E61h.
            regs.ax = uint16_t((key.scanCode << 8) | key.character);
            return;
        }
        case 0x01:
        case 0x11:
            // This check does not wait. The zero flag carries the answer, set for no key, and AX
            // then stays as it was.
            if (takeKey(key, false)) {
                regs.ax = uint16_t((key.scanCode << 8) | key.character);
                regs.flags &= uint16_t(~zeroFlag);
            } else {
                regs.flags |= zeroFlag;
            }
            return;
        case 0x02:
            regs.ax = uint16_t((regs.ax & 0xFF00) | bus_.read(0x417));  // shift flags
            return;
        default:
            return;
    }
}

void Machine::timeService(Registers& regs) {
    switch (high(regs.ax)) {
        case 0x00: {
            const uint32_t ticks = biosTicks();
            // The count is split over two registers: 0012ABCDh returns CX = 0012h and DX = ABCDh.
            regs.cx = uint16_t(ticks >> 16);
            regs.dx = uint16_t(ticks);
            regs.ax = uint16_t((regs.ax & 0xFF00) | bus_.read(bda::midnightFlag));
            // Reading the time clears the midnight flag, so the value just put in AL reports a
            // passed midnight once.
            bus_.write(bda::midnightFlag, 0);
            return;
        }
        case 0x01:
            bus_.writeWord(bda::timerTicks, regs.dx);
            bus_.writeWord(bda::timerTicks + 2, regs.cx);
            bus_.write(bda::midnightFlag, 0);
            return;
        default:
            return;
    }
}

void Machine::dosService(Registers& regs) {
    switch (high(regs.ax)) {
        case 0x02: {
            char c = char(low(regs.dx));
            printed_ += c;
            if (hooks_) hooks_->print(std::string_view(&c, 1));
            regs.ax = uint16_t((regs.ax & 0xFF00) | low(regs.dx));
            return;
        }
        case 0x09: {
            // Print up to the "$" (not printed), from the host block or DS:DX.
            std::string text;
            if (regs.data) {
                const char* p = static_cast<const char*>(regs.data);
                const void* end = std::memchr(p, '$', 0x10000);
                text.assign(p, end ? static_cast<const char*>(end) : p + 0x10000);
            } else {
                for (uint32_t i = 0; i < 0x10000; ++i) {
                    // The offset wraps within the segment: with DX = FFFFh the second character
                    // comes from offset 0000h. Without a "$" the loop ends after 64 KB.
                    char c = char(bus_.read(Bus::linear(regs.ds, uint16_t(regs.dx + i))));
                    if (c == '$') break;
                    text += c;
                }
            }
            printed_ += text;
            if (hooks_) hooks_->print(text);
            regs.ax = uint16_t((regs.ax & 0xFF00) | '$');
            return;
        }
        case 0x00:
            throw ProgramExit{0};
        case 0x4C:
            throw ProgramExit{low(regs.ax)};
        case 0x30:
            // AL holds the major version and AH the minor.
            regs.ax = 0x0005;
            regs.bx = 0;
            regs.cx = 0;
            return;  // DOS 5.0
        case 0x62:
            regs.bx = pspSegment;
            return;
        case 0x35: {
            // AL holds the vector number here and in function 25h, but the address comes back in
            // ES:BX and is set from DS:DX.
            const FarAddress v = vector(low(regs.ax));
            regs.es = v.segment;
            regs.bx = v.offset;
            return;
        }
        case 0x25:
            setVector(low(regs.ax), {regs.ds, regs.dx});
            return;
        default:
            // Failure is reported twice, by the error code in AX and by the carry flag.
            regs.ax = 0x0001;  // invalid function
            regs.flags |= carryFlag;
            return;
    }
}

}  // namespace emu
