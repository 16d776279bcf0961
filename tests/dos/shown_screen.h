// One program on one DOSBox machine against the emulated PC: the display
// that DOSBox holds after the run, dumped by TESTAID, against the host
// machine's screen for the same file and command tail.
#pragma once

#include "tests/dos/screen_dump.h"

#include <cstdint>
#include <string>
#include <vector>

struct ScreenCase {
    std::string dosboxMachine;  // vgaonly, ega, cga, hercules, svga_et4000, ...
    std::string hostMachine;    // the emulated machine of the same card
    dump::Family family;
    std::string tail;  // the command tail, from its leading blank
    bool numberZeroIsBlack = true;
};

// Empty when DOSBox shows what the host shows, else what went wrong or
// differs (with the DOSBox drive left in place to look at).
std::string dosboxShowsHostScreen(const ScreenCase& c, const std::string& name, const std::vector<uint8_t>& program);
