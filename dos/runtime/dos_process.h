// The program's own process under DOS: its program segment prefix, its
// environment, starting a child program and ending.
#pragma once

#include <stdint.h>

namespace doscall {

uint16_t pspSegment();
// The value of the environment variable `name` (such as "COMSPEC"), cut to
// room - 1 characters; false when it is unset or empty.
bool environmentValue(const char* name, char* value, int16_t room);
// The program's own path, which DOS 3 and later put behind the environment.
bool ownPath(char* path, int16_t room);
// DOS's switch character, "/" unless DOS says otherwise.
char switchCharacter();

// Points the interrupt `vector` at `handler`, code of this program (DS = CS).
void setInterruptVector(uint8_t vector, const void* handler);

// INT 21h AX=4B00h: loads and runs the program at `path` with the parameter
// block at `block`; DOS 2 keeps no registers but CS:IP across it, so the
// call saves and restores the stack and segment registers itself. Returns
// true when the program ran.
bool execProgram(const char* path, const void* block);
// The return code of the child that ended last (INT 21h AH=4Dh).
uint8_t childReturnCode();

[[noreturn]] void exitProgram(uint8_t code);

}  // namespace doscall
