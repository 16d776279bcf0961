// The same program on the host's emulated PC, for comparison with DOSBox.
#pragma once

#include "emulator/machine.h"

#include <string>
#include <vector>

namespace hostrun {

struct Outcome {
    int exitCode = -1;
    std::string printed;  // DOS print-service text, CR LF line ends
    emu::Frame screen;
    std::vector<emu::Keystroke> keysLeft;
};

// Runs `exe` with `commandTail` (as DOS passes it, with its leading blank)
// on the emulated machine `machine`, with `keys` typed before the start.
Outcome run(const std::string& machine, const std::vector<uint8_t>& exe, const std::string& commandTail,
            const std::vector<emu::Keystroke>& keys = {});

}  // namespace hostrun
