// One run of the viewer on the emulated PC, seen from the host: the viewer's
// texts on standard output, the display opened at the first graphics mode
// and fed frames at its pace, keys typed into the machine, the PNG capture
// when the wait begins.
#pragma once

#include "frontends/display.h"
#include "frontends/key_feed.h"
#include "frontends/picshow_options.h"

#include "emulator/machine.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace picshow {

// The status of a program that Ctrl-C (SIGINT) ended, as shells give it.
constexpr int interruptedStatus = 130;

class Session final : public emu::HostHooks {
public:
    // Thrown out of the machine's run when Ctrl-C was typed where the viewer
    // takes no key (a timed wait without /KEY).
    struct Interrupted {};

    // The display that a run with these options uses once the viewer sets a
    // graphics mode (automatic resolved: window, terminal or none).
    // `program`: the program's name, the window's title and the prefix of
    // its messages.
    Session(const Options& options, std::string program);
    ~Session() override;

    // Puts the --keys keystrokes into the keyboard buffer (what does not fit
    // follows as the buffer empties).
    void typeInitialKeys(emu::Machine& machine);
    // After the run: the display given back, the last picture left in the
    // terminal when the viewer stayed in graphics.
    void finish(emu::Machine& machine);
    // After an interrupted run: the display given back as it was.
    void abandon();
    // A host error happened during the run (the PNG could not be written,
    // the display could not be opened); it has been reported.
    bool failed() const { return failed_; }

    void print(std::string_view text) override;
    void postCode(uint8_t code, emu::Machine& machine) override;
    void poll(emu::Machine& machine) override;
    bool waitForKey(emu::Machine& machine) override;
    void retraceWait(emu::Machine& machine) override;

private:
    using Clock = std::chrono::steady_clock;
    bool interactive() const { return kind_ == DisplayKind::window || kind_ == DisplayKind::terminal; }
    void refresh(emu::Machine& machine, bool force);
    bool openDisplay();
    void typeKeys(emu::Machine& machine, std::vector<BiosKey>& keys);
    void report(const std::string& error);
    void checkInterrupt(emu::Machine& machine);

    Options options_;
    std::string program_;
    DisplayKind kind_;
    std::unique_ptr<Display> display_;
    bool displayTried_ = false;
    bool inGraphics_ = false;
    Clock::time_point nextFrame_{};
    Clock::time_point nextEvents_{};
    Clock::time_point nextStep_{};
    KeyFeed keys_;
    bool failed_ = false;
    bool captured_ = false;
    bool closedSeen_ = false;
    bool inWait_ = false;  // between the post codes of the wait and the step after it
    Clock::time_point waitBegan_{};
    std::optional<Clock::time_point> ctrlCTyped_;  // a Ctrl-C keystroke not yet read by the viewer
};

// The display that `automatic` stands for here.
DisplayKind resolveDisplay(DisplayKind requested);

}  // namespace picshow
