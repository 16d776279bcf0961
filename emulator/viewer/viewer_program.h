#pragma once
// The viewer core as a program of the emulated PC: what DOS would start at
// the image's entry point, given to a machine to run.
#include "emulator/machine.h"

namespace emu {

// Runs the viewer on `machine` (its picture loaded with Machine::load), with
// the core's timerTickHandler standing at the machine's program tick handler
// address; returns the viewer's exit code.
int runViewerOn(Machine& machine);

}  // namespace emu
