// One run of the viewer on the emulated PC, seen from the host: the viewer's
// texts on standard output, the display opened at the first graphics mode
// and fed frames at its pace, keys typed into the machine, the PNG capture
// when the wait begins.
#pragma once

#include "frontends/display.h"
#include "frontends/fade_pace.h"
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

    // The next picture of the run: its title (the window's and the
    // terminal's), the machine it runs on, and whether another follows it
    // (the display then stays as it is when the viewer leaves graphics).
    void beginPicture(const std::string& title, const std::string& machine, bool another);
    // Puts the --keys keystrokes, and the keys that the last picture left in
    // its keyboard buffer, into the keyboard buffer (what does not fit
    // follows as the buffer empties).
    void typeInitialKeys(emu::Machine& machine);
    // Between two pictures: the keys typed ahead, still in the machine's
    // buffer, go on to the next one; the key that ended the wait does not,
    // although /KEY leaves it there.
    void keepKeys(emu::Machine& machine, std::string_view commandTail);
    // The window was closed: no picture can follow.
    bool closed() const { return closedSeen_; }
    // The viewer's last key read was answered with Esc because no key could
    // come, rather than typed.
    bool keySubstituted() const { return keySubstituted_; }
    // After the run: the display given back, the last picture left in the
    // terminal when the viewer stayed in graphics.
    void finish(emu::Machine& machine);
    // After an interrupted run: the display given back as it was.
    void abandon();
    // A host error happened during the run (the PNG could not be written,
    // the display could not be opened); it has been reported.
    bool failed() const { return failed_; }
    // The PNG file (or thumbnail) has been written.
    bool captured() const { return captured_ && !failed_; }

    void print(std::string_view text) override;
    void postCode(uint8_t code, emu::Machine& machine) override;
    void poll(emu::Machine& machine) override;
    bool waitForKey(emu::Machine& machine) override;
    void retraceWait(emu::Machine& machine) override;
    void substitutedKey(emu::Keystroke key, emu::Machine& machine) override;

private:
    using Clock = std::chrono::steady_clock;
    bool interactive() const { return kind_ == DisplayKind::window || kind_ == DisplayKind::terminal; }
    void refresh(emu::Machine& machine, bool force);
    bool openDisplay();
    void typeKeys(emu::Machine& machine, std::vector<BiosKey>& keys);
    void report(const std::string& error);
    void checkInterrupt(emu::Machine& machine);
    void capture(const emu::Machine& machine);
    void warnIfNothingShown(const emu::Machine& machine);

    Options options_;
    std::string program_;
    std::string title_;
    std::string machineName_;
    bool another_ = false;
    bool keySubstituted_ = false;
    DisplayKind kind_;
    std::unique_ptr<Display> display_;
    bool displayTried_ = false;
    bool inGraphics_ = false;
    Clock::time_point nextFrame_{};
    Clock::time_point nextEvents_{};
    FadePace fadePace_;
    KeyFeed keys_;
    bool keysListed_ = false;  // the --keys list has been typed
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
