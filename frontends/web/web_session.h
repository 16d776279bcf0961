// One run of the viewer on the emulated PC inside a web page: the screen on
// the page's canvas, paced by the display's frames; keys typed in the page
// into the machine; the viewer's texts to the page. Every wait (a key, a
// tick, a fade step's retrace) gives the browser its event loop back, so a
// tab that waits does no work.
#pragma once

#include "frontends/fade_pace.h"
#include "frontends/key_feed.h"

#include "emulator/machine.h"

#include <cstdint>
#include <vector>

namespace picshow {

class WebSession final : public emu::HostHooks {
public:
    // Thrown out of the machine's run when a later run on the same canvas
    // has ended this one.
    struct Stopped {};

    explicit WebSession(const std::vector<BiosKey>& keys);
    // Puts the keys given beforehand into the keyboard buffer.
    void typeInitialKeys(emu::Machine& machine) { keys_.topUp(machine); }

    void print(std::string_view text) override;
    void postCode(uint8_t code, emu::Machine& machine) override;
    void poll(emu::Machine& machine) override;
    bool waitForKey(emu::Machine& machine) override;
    void retraceWait(emu::Machine& machine) override;
    void idleUntil(emu::Microseconds wake, emu::Machine& machine) override;

private:
    // Shows the screen, at most once a display frame unless `force`.
    void present(emu::Machine& machine, bool force);
    // Takes the keys typed in the page since the last call.
    void collectKeys(emu::Machine& machine);
    // Lets the browser run for `milliseconds` (or until `wakeOn` happens).
    void sleep(double milliseconds, int wakeOn);

    KeyFeed keys_;
    std::vector<uint8_t> rgba_;
    bool inGraphics_ = false;
    bool inWait_ = false;   // the screen stands still while the viewer waits
    double nextFrame_ = 0;  // milliseconds of the page's clock
    FadePace fadePace_;
};

}  // namespace picshow
