// Keys typed in the terminal as BIOS keystrokes: the terminal layer's key
// decoder (host/terminal/keys.h), its PC keys given the keystrokes the BIOS
// hands over for them under their shift states.
#pragma once

#include "frontends/keystroke.h"

#include "host/terminal/keys.h"

#include <optional>

namespace picshow {

class TerminalKeyDecoder {
public:
    using Clock = host::terminal::KeyDecoder::Clock;
    void feed(uint8_t byte, Clock::time_point now = Clock::now()) { decoder_.feed(byte, now); }
    void pauseElapsed(Clock::time_point now = Clock::now()) { decoder_.pauseElapsed(now); }
    bool pending() const { return decoder_.pending(); }
    std::optional<BiosKey> next();

private:
    host::terminal::KeyDecoder decoder_;
};

}  // namespace picshow
