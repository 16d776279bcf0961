// The BIOS and DOS services that every step of the viewer calls: the
// video mode's set and query (INT 10h), the print and the exit (INT 21h).
#include "viewer/viewer.h"

#include "viewer/platform/pc.h"

void printText(const char* dollarText) {
    pc::Registers regs;
    regs.ax = 0x0900;                           // INT 21h AH=09h: print a "$"-terminated text
    regs.data = const_cast<char*>(dollarText);  // the print service only reads it
    pc::biosInt(0x21, regs);
}

void exitProgram(uint8_t code) {
    pc::Registers regs;
    regs.ax = uint16_t(0x4C00 | code);  // INT 21h AH=4Ch: terminate with a return code
    pc::biosInt(0x21, regs);
    for (;;) pc::halt();
}

void setVideoMode(uint8_t mode) {
    pc::Registers regs;
    regs.ax = mode;  // AH=00h: set mode
    pc::biosInt(0x10, regs);
}

uint8_t currentVideoMode() {
    pc::Registers regs;
    regs.ax = 0x0F00;  // AH=0Fh: current mode in AL
    pc::biosInt(0x10, regs);
    return uint8_t(regs.ax);
}
