// The program's process: PSP, environment, a child's return code and exit.
#include "dos/runtime/dos_calls.h"
#include "dos/runtime/dos_process.h"

namespace doscall {

namespace {

uint16_t environmentSegment() {
    const uint16_t psp = pspSegment();
    return uint16_t(farByte(psp, 0x2C) | farByte(psp, 0x2D) << 8);
}

// Copies the NUL-terminated string at environment:at into `text`.
bool copyString(uint16_t environment, uint16_t at, char* text, int16_t room) {
    int16_t n = 0;
    for (; farByte(environment, at) && n < room - 1; ++at) text[n++] = char(farByte(environment, at));
    text[n] = '\0';
    return n > 0;
}

}  // namespace

uint16_t pspSegment() {
    DosRegisters r;
    r.ax = 0x6200;  // get PSP segment
    int21(r);
    return r.bx;
}

bool environmentValue(const char* name, char* value, int16_t room) {
    const uint16_t environment = environmentSegment();
    uint16_t at = 0;
    while (farByte(environment, at)) {
        uint16_t i = 0;
        while (name[i] && farByte(environment, uint16_t(at + i)) == uint8_t(name[i])) ++i;
        if (!name[i] && farByte(environment, uint16_t(at + i)) == '=')
            return copyString(environment, uint16_t(at + i + 1), value, room);
        while (farByte(environment, at)) ++at;
        ++at;
    }
    return false;
}

bool ownPath(char* path, int16_t room) {
    const uint16_t environment = environmentSegment();
    uint16_t at = 0;
    while (farByte(environment, at) || farByte(environment, uint16_t(at + 1))) ++at;
    // The two NULs' second byte, then a word count, then the path.
    return copyString(environment, uint16_t(at + 4), path, room);
}

char switchCharacter() {
    DosRegisters r;
    r.ax = 0x3700;  // get switch character
    int21(r);
    const char c = char(r.dx & 0xFF);
    return (r.ax & 0xFF) == 0 && c > ' ' ? c : '/';
}

void setInterruptVector(uint8_t vector, const void* handler) {
    DosRegisters r;
    r.ax = uint16_t(0x2500 | vector);  // set interrupt vector to DS:DX
    r.dx = nearAddress(handler);
    int21(r);
}

uint8_t childReturnCode() {
    DosRegisters r;
    r.ax = 0x4D00;  // get return code of the child: AL the code, AH how it ended
    int21(r);
    return uint8_t(r.ax & 0xFF);
}

void exitProgram(uint8_t code) {
    DosRegisters r;
    r.ax = uint16_t(0x4C00 | code);  // terminate with return code
    int21(r);
    for (;;) {
    }
}

}  // namespace doscall
