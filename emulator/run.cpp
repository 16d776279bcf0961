// Runs a program on this machine, from its first instruction to the DOS
// terminate call.
#include "emulator/machine.h"

namespace emu {

int Machine::run(const std::function<void()>& program) {
    makeActive();
    try {
        program();
    } catch (const ProgramExit& exit) {
        return exit.code;
    }
    return 0;
}

}  // namespace emu
