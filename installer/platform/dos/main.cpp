// Entry of INSTALL.EXE, called by the start-up code.
#include "installer/installer.h"
#include "installer/platform/services.h"

#include "dos/runtime/dos_process.h"

// Ctrl-C or Ctrl-Break at a key read ends the installer at once with exit
// code 1, as every other way of stopping it early does; DOS's own handler
// would end it with code 0.
extern "C" void breakHandler();
asm(".text\n"
    "breakHandler:\n"
    "\tmovw $0x4C01, %ax\n"  // terminate with return code 1
    "\tint $0x21\n");

extern "C" [[noreturn]] void dosMain() {
    doscall::setInterruptVector(0x23, reinterpret_cast<const void*>(&breakHandler));  // Ctrl-C
    dos::exitProgram(runInstaller());
}
