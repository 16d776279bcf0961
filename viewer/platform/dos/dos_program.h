// What the start-up code (start.S), the service and tick entries
// (interrupts.S) and the C++ side of the DOS platform share.
//
// Memory of a running PICSHOW.EXE: CS is the load image (code, texts,
// descriptor, palette, raster). DS = ES = SS is a data segment at the top of
// the program's memory block: a copy of the image's own part (offsets 0 to
// the end of the code, so every near address of it holds in both), the
// ViewerState behind it, expanded at start-up from a compact form stored in
// the image, and the stack. A near pointer is therefore a DS offset.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "viewer/platform/pc.h"

extern "C" {

// Calls the handler of interrupt `vector` as an INT instruction would, with
// the registers of `regs`, and stores what the handler leaves in them: the
// first nine words of pc::Registers, ax bx cx dx si di ds es flags, as
// interrupts.S loads and stores them. Arguments on the stack, whatever the
// compiler passes in registers.
static_assert(offsetof(pc::Registers, ds) == 12 && offsetof(pc::Registers, flags) == 16,
              "interrupts.S takes pc::Registers word by word");
__attribute__((regparm(0))) void callService(uint16_t vector, pc::Registers* regs);

// The entry that interrupt 1Ch points at during a timed wait: keeps every
// register, runs timerTickHandler on the data segment, IRET.
void tickEntry();

// The program segment prefix, as DOS passed it in ES at start-up.
extern uint16_t programPrefix;

// The ViewerState's load values as the image stores them: records of a
// count byte n, n bytes as they are, and a 16-bit count of zero bytes.
extern const uint8_t statePack[];

// Writes every byte of viewerState from statePack (called by start.S).
void unpackState();

// Measures the load image and returns the segment for the data segment at
// the top of the program's memory block, or 0 when it does not fit above the
// image (called by start.S, still on the image's segment).
uint16_t placeDataSegment();
}
