// Keystrokes on their way into the emulated keyboard: typed into the BIOS's
// buffer while it has room, the rest as the program reads keys and it
// empties, so that none is dropped as a full buffer drops them.
#pragma once

#include "frontends/keystroke.h"

#include "emulator/machine.h"

#include <deque>

namespace picshow {

class KeyFeed {
public:
    void add(BiosKey key) { later_.push_back(key); }
    // A key typed before those waiting (one left in a buffer, to go first).
    void addFirst(BiosKey key) { later_.push_front(key); }
    bool empty() const { return later_.empty(); }
    // Types what the buffer has room for.
    void topUp(emu::Machine& machine) {
        while (!later_.empty() && machine.keysWaiting() < bufferKeys) {
            machine.typeKey({later_.front().character, later_.front().scanCode});
            later_.pop_front();
        }
    }

private:
    // Keys the BIOS keyboard buffer holds.
    static constexpr std::size_t bufferKeys = 15;
    std::deque<BiosKey> later_;
};

}  // namespace picshow
