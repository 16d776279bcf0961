#include "clock.h"

#include <thread>

namespace emu {

void Clock::setMode(Mode mode) {
    if (mode == mode_) return;
    emulated_ = now();
    mode_ = mode;
    if (mode_ == Mode::realTime) origin_ = std::chrono::steady_clock::now() - std::chrono::microseconds(emulated_);
}

Microseconds Clock::realNow() const {
    auto elapsed = std::chrono::steady_clock::now() - origin_;
    return Microseconds(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

void Clock::waitUntil(Microseconds when) {
    if (mode_ == Mode::deterministic) {
        if (when > emulated_) emulated_ = when;
        return;
    }
    std::this_thread::sleep_until(origin_ + std::chrono::microseconds(when));
}

}  // namespace emu
