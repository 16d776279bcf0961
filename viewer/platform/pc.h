// The machine as the viewer sees it: an IBM PC in real mode.
//
// These few calls are all the viewer core uses of the hardware, the BIOS and
// DOS. Two implementations stand behind them: the emulated PC of the host
// build (emulator/, bound to these calls in emulator/viewer/) and the real
// machine of the DOS build (viewer/platform/dos/). Port numbers come first
// in every port call.
#pragma once

#include <stdint.h>

namespace pc {

// Registers passed to and returned from a software interrupt.
// `data`, when not null, is a block in the program's own data segment that
// the service takes as ES:DI or DS:DX and may fill (the video state buffer
// of INT 10h AX=1B00h), or only reads (the "$"-terminated text of INT 21h
// AH=09h); the implementation
// loads the segment register and DI or DX from it. Otherwise `ds` and `es`
// are passed as given (INT 21h AX=251Ch takes its handler in DS:DX) and
// come back as the service left them (INT 21h AX=351Ch answers in ES:BX).
struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    uint16_t ds = 0, es = 0;
    uint16_t flags = 0;  // after the call: bit 0 carry, bit 6 zero
    void* data = nullptr;
};

constexpr uint16_t carryFlag = 0x0001;
constexpr uint16_t zeroFlag = 0x0040;

struct FarAddress {
    uint16_t segment;
    uint16_t offset;
};

// I/O ports. A word write puts the low byte on `port` and the high byte on
// `port` + 1 (index, then data).
void outb(uint16_t port, uint8_t value);
void outw(uint16_t port, uint16_t value);
uint8_t inb(uint16_t port);

// Memory anywhere in the first megabyte, by segment and offset.
uint8_t peekb(uint16_t segment, uint16_t offset);
uint16_t peekw(uint16_t segment, uint16_t offset);
void pokeb(uint16_t segment, uint16_t offset, uint8_t value);
void pokew(uint16_t segment, uint16_t offset, uint16_t value);

// REP MOVSB: `count` bytes from source to destination, offsets ascending and
// wrapping within their segments.
void moveBytes(uint16_t dstSegment, uint16_t dstOffset, uint16_t srcSegment, uint16_t srcOffset, uint16_t count);

// REP STOSB and REP STOSW: `count` bytes or words of `value` from the
// destination on, the offset ascending and wrapping within its segment.
void fillBytes(uint16_t segment, uint16_t offset, uint8_t value, uint16_t count);
void fillWords(uint16_t segment, uint16_t offset, uint16_t value, uint16_t count);

// The run-length coding of picture rows, expanded in bulk: a byte below C0h
// stands for itself, a code C1h to FFh for (code AND 3Fh) copies of the byte
// behind it. Whole codes are expanded in order from srcSegment:srcOffset to
// dstSegment:dstOffset, and both offsets move on past what each takes. At
// most min(room, (sourceBytes - 1) / 2) bytes are stored: half the source,
// less one, keeps every code and value byte read inside `sourceBytes`, since
// each code other than C0h stores at least one byte for at most two bytes.
// The expansion stops before a code of C0h, before a code that does not fit
// in what may still be stored, and once nothing may. With `rowEnd` set and
// `room` not cut by the source, `room` is where the row ends instead: a run
// that passes it is stored up to it and taken.
// `room` is below 8000h, and the destination offset does not pass FFFFh
// within it; `sourceBytes` ends within the source segment.
struct RunSpan {
    uint16_t srcSegment, srcOffset;
    uint16_t dstSegment, dstOffset;
    uint16_t sourceBytes, room;
    uint16_t rowEnd;
};
void expandRuns(RunSpan& span);

// INT vector with the given registers.
void biosInt(uint8_t vector, Registers& regs);

// The interrupt flag (CLI, STI) and HLT: wait until the next interrupt has
// been served.
void disableInterrupts();
void enableInterrupts();
void halt();

// The program's own segment: image offset 0 is offset 0 of it (CS).
uint16_t codeSegment();

// Bytes of the program's load image (the file less its 64-byte header): the
// picture's raster ends at image offset imageBytes(), and nothing past it
// belongs to the picture.
uint32_t imageBytes();

// The far address that interrupt 1Ch must be pointed at so that each tick
// runs the viewer's timerTickHandler with every register kept.
FarAddress tickHandlerAddress();

}  // namespace pc
