// The ViewerState's load values, expanded at start-up. Nearly all of its
// 2,882 bytes load as zero (the row table, the fade palette, the BIOS
// buffer), so the image stores them run-length coded and the data segment
// receives them before the viewer starts.
#include "viewer/platform/dos/dos_program.h"

#include "viewer/viewer.h"

extern "C" void unpackState() {
    const uint8_t* pack = statePack;
    uint8_t* out = reinterpret_cast<uint8_t*>(&viewerState);
    uint8_t* const end = out + sizeof viewerState;
    while (out < end) {
        // REP MOVSB of the literal bytes, REP STOSB of the zeros: DS and ES
        // are both the data segment here.
        uint16_t count = *pack++;
        asm volatile("rep movsb (%%si), %%es:(%%di)" : "+S"(pack), "+D"(out), "+c"(count) : : "memory");
        count = uint16_t(pack[0] | pack[1] << 8);
        pack += 2;
        asm volatile("rep stosb %%al, %%es:(%%di)" : "+D"(out), "+c"(count) : "a"(uint8_t(0)) : "memory");
    }
}
