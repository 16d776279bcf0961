// The emulated PC's time base, in microseconds since power-on.
//
// Deterministic: time moves only when the machine works (each bus access
// costs a little, a HLT skips to the next interrupt), so a run gives the same
// ticks and retrace phases every time. Real time: time follows the host's
// monotonic clock, and waiting for an interrupt sleeps until it is due.
#pragma once

#include "emulator/card.h"

#include <chrono>

namespace emu {

class Clock {
public:
    enum class Mode { deterministic, realTime };

    void setMode(Mode mode);
    Mode mode() const { return realTime_ ? Mode::realTime : Mode::deterministic; }

    // Asked at every machine call: a flag test rather than a comparison.
    Microseconds now() const { return realTime_ ? realNow() : emulated_; }
    // The cost of one piece of work; it counts in deterministic mode only
    // (in real time the count is unused until the next switch of mode).
    void spend(Microseconds cost) { emulated_ += cost; }
    // Lets time pass until `when`: jumps there, or sleeps until then.
    void waitUntil(Microseconds when);

private:
    Microseconds realNow() const;
    bool realTime_ = false;
    Microseconds emulated_ = 0;
    std::chrono::steady_clock::time_point origin_{};  // wall time of emulated_ at the switch to real time
};

}  // namespace emu
