// Comparing the screen read back from DOSBox with the host emulation's.
#pragma once

#include "emulator/card.h"
#include "tests/dos/screen_dump.h"

#include <string>

// Empty when the two screens agree pixel for pixel, else what differs. With
// a DAC the colours are compared in the DAC's 6 bits per component; without
// one, each colour number must show as one colour of the host's screen and
// each of its colours as one colour number, and (unless the picture's own
// palette says otherwise: numberZeroIsBlack false) number 0 as black.
std::string screenDifference(const dump::Screen& dos, const emu::Frame& host, bool numberZeroIsBlack = true);
