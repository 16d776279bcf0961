/*
 * Keeps time either as a count the machine advances or from the host's clock, and a change of mode
 * carries the reached time over.
 */
#include "emulator/clock.h"

#include <thread>

namespace emu {

void Clock::setMode(Mode mode) {
    if (mode == this->mode()) return;
    // Must precede the flag change: now() still answers in the old mode.
    emulated_ = now();
    realTime_ = mode == Mode::realTime;
    if (realTime_) origin_ = std::chrono::steady_clock::now() - std::chrono::microseconds(emulated_);
}

Microseconds Clock::realNow() const {
    auto elapsed = std::chrono::steady_clock::now() - origin_;
    return Microseconds(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

void Clock::waitUntil(Microseconds when) {
    if (!realTime_) {
        if (when > emulated_) emulated_ = when;
        return;
    }
    std::this_thread::sleep_until(origin_ + std::chrono::microseconds(when));
}

}  // namespace emu
