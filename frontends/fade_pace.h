// The pace of palette steps on a screen that people watch: a fade's 256
// steps take a second. The DAC's 6-bit components change every fourth step,
// so a display of 60 to 70 frames a second still shows every level. The
// window, the terminal and the web page keep the same pace, each on its own
// clock.
#pragma once

#include <chrono>

namespace picshow {

class FadePace {
public:
    // Milliseconds since any fixed moment of the host's clock.
    using Time = std::chrono::duration<double, std::milli>;
    static constexpr Time step{1000.0 / 256};
    // Behind by more than this, the pace starts afresh instead of catching up.
    static constexpr Time slack{50};

    // When the step asked for at `now` is due: the slot after the last
    // step's, or `now` where the steps have fallen behind.
    Time due(Time now) {
        if (next_ + slack < now) next_ = now;
        const Time at = next_;
        next_ += step;
        return at;
    }

private:
    Time next_{};
};

}  // namespace picshow
