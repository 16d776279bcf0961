#include "frontends/session.h"

#include "frontends/machine_choice.h"
#include "frontends/png_output.h"
#include "frontends/thumbnail.h"

#include "host/cli.h"
#include "viewer/viewer.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace picshow {
namespace {

// How often events are fetched while the machine runs.
constexpr auto eventInterval = std::chrono::milliseconds(10);

// A wait that takes keys reads one within a timer tick (55 ms): a Ctrl-C
// still unread this long after the wait began is one the viewer ignores.
constexpr auto ignoredKeyTime = std::chrono::milliseconds(250);
// Ctrl-C as the BIOS hands it over.
constexpr BiosKey ctrlC{0x03, 0x2E};

// The screen as a PNG file: from its colour numbers where the card has them
// (its 32-bit colours are four times the memory, and each would be looked up
// again), else from its pixels; made small for a thumbnail.
bool writeScreen(const std::string& path, const emu::Machine& machine, std::optional<unsigned> thumbnail,
                 std::string& error) {
    if (thumbnail) {
        const emu::Frame small = thumbnailOf(machine.screen(), *thumbnail);
        return writePng(path, small.width, small.height, small.pixels, error);
    }
    if (const auto numbers = machine.indexedScreen()) return writePng(path, *numbers, error);
    const emu::Frame frame = machine.screen();
    return writePng(path, frame.width, frame.height, frame.pixels, error);
}

}  // namespace

DisplayKind resolveDisplay(DisplayKind requested) {
    if (requested != DisplayKind::automatic) return requested;
    if (windowAvailable()) return DisplayKind::window;
    if (isatty(STDOUT_FILENO)) return DisplayKind::terminal;
    return DisplayKind::none;
}

Session::Session(const Options& options, std::string program)
    : options_(options), program_(std::move(program)), kind_(options.display) {}

Session::~Session() = default;

void Session::beginPicture(const std::string& title, const std::string& machine, bool another) {
    title_ = title;
    machineName_ = machine;
    another_ = another;
    captured_ = false;
    inWait_ = false;
    keySubstituted_ = false;
    ctrlCTyped_.reset();
    if (display_) display_->setTitle(title_);
}

void Session::keepKeys(emu::Machine& machine, std::string_view commandTail) {
    std::vector<emu::Keystroke> left = machine.queuedKeys();
    if (!left.empty() && keyStaysAfterWait(commandTail)) left.erase(left.begin());
    for (auto key = left.rbegin(); key != left.rend(); ++key) keys_.addFirst({key->character, key->scanCode});
}

void Session::substitutedKey(emu::Keystroke, emu::Machine&) { keySubstituted_ = true; }

void Session::report(const std::string& error) {
    host::fail(program_, error, 0);
    failed_ = true;
}

void Session::typeInitialKeys(emu::Machine& machine) {
    if (!keysListed_)
        for (BiosKey key : options_.keys) keys_.add(key);
    keysListed_ = true;
    keys_.topUp(machine);
}

void Session::typeKeys(emu::Machine& machine, std::vector<BiosKey>& keys) {
    for (BiosKey key : keys) {
        keys_.add(key);
        if (key == ctrlC && !ctrlCTyped_) ctrlCTyped_ = Clock::now();
    }
    keys.clear();
    keys_.topUp(machine);
}

// DOS texts end their lines in CR LF; the host's end in LF.
void Session::print(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

void Session::postCode(uint8_t code, emu::Machine& machine) {
    // The viewer's post codes: the wait is its own step.
    if (code == stepFadeOut) inWait_ = false;
    if (code != stepWait) return;
    inWait_ = true;
    waitBegan_ = Clock::now();
    warnIfNothingShown(machine);
    capture(machine);
    if (interactive()) refresh(machine, true);
}

void Session::capture(const emu::Machine& machine) {
    if (kind_ != DisplayKind::png || captured_) return;
    captured_ = true;
    std::string error;
    if (!writeScreen(options_.pngPath, machine, options_.thumbnailSize, error)) report(error);
}

// The viewer set a mode and decoded its rows, and the card still shows its
// text screen: the mode is one the card does not have (a super VGA switch on
// another card).
void Session::warnIfNothingShown(const emu::Machine& machine) {
    if (machine.screen().graphics) return;
    std::string line = "the " + machineName_ + " machine's card shows nothing of the picture";
    if (const auto chosen = lastAdapterSwitch(options_.commandTail))
        line += " with " + chosen->text + ": that switch is for the " + std::string(chosen->machine) +
                " machine (--machine=" + std::string(chosen->machine) + " or --machine=auto)";
    host::fail(program_, line, 0);
}

bool Session::openDisplay() {
    if (displayTried_) return display_ != nullptr;
    displayTried_ = true;
    if (kind_ == DisplayKind::automatic) kind_ = resolveDisplay(kind_);
    std::string error;
    if (kind_ == DisplayKind::window) display_ = openWindow(title_.empty() ? program_ : title_, error);
    if (kind_ == DisplayKind::terminal) display_ = openTerminal(options_.format, options_.colours, error);
    if (!display_ && interactive()) {
        report(error);
        kind_ = DisplayKind::none;
    }
    if (display_) display_->setTitle(title_.empty() ? program_ : title_);
    if (options_.display == DisplayKind::automatic && kind_ == DisplayKind::none)
        host::fail(program_,
                   "nothing here can show the picture: no window can open (DISPLAY, WAYLAND_DISPLAY) and standard "
                   "output is no terminal; choose --display=png:FILE.png to write it to a file",
                   0);
    return display_ != nullptr;
}

// Shows the screen as it stands, at most once per frame of the display;
// `force` shows it now. The display opens with the first graphics frame and
// shows it one frame later, so that a picture drawn within a frame appears
// whole.
void Session::refresh(emu::Machine& machine, bool force) {
    const auto now = Clock::now();
    if (!force && now < nextFrame_) return;
    const emu::Frame frame = machine.screen();
    if (frame.graphics) {
        if (!inGraphics_) {
            inGraphics_ = true;
            if (!openDisplay()) return;
            nextFrame_ = now + display_->frameInterval();
            if (!force) return;
        }
        if (display_) display_->present(frame);
    } else if (inGraphics_) {
        inGraphics_ = false;
        // Between two pictures the display keeps the last one's screen.
        if (display_ && !another_) display_->textMode();
    }
    if (display_) nextFrame_ = Clock::now() + display_->frameInterval();
}

// Ctrl-C typed from the terminal or window: the keystroke 3 wherever the
// viewer reads keys; left unread during the wait, the viewer takes no key
// there, and Ctrl-C ends the program.
void Session::checkInterrupt(emu::Machine& machine) {
    if (!ctrlCTyped_) return;
    if (machine.keysWaiting() == 0 && keys_.empty()) {
        ctrlCTyped_.reset();  // read: it was a key
        return;
    }
    if (!inWait_) return;
    if (Clock::now() - std::max(*ctrlCTyped_, waitBegan_) >= ignoredKeyTime) throw Interrupted{};
}

void Session::poll(emu::Machine& machine) {
    keys_.topUp(machine);
    checkInterrupt(machine);
    if (!interactive() && kind_ != DisplayKind::automatic) return;
    refresh(machine, false);
    if (!display_) return;
    const auto now = Clock::now();
    if (now < nextEvents_) return;
    nextEvents_ = now + eventInterval;
    std::vector<BiosKey> keys;
    display_->collectKeys(keys, std::chrono::milliseconds(0));
    if (display_->closed() && !closedSeen_) {
        closedSeen_ = true;
        keys.push_back({0x1B, 0x01});  // closing the window ends a wait as Esc does
    }
    typeKeys(machine, keys);
}

bool Session::waitForKey(emu::Machine& machine) {
    keys_.topUp(machine);
    if (machine.keysWaiting() > 0) return true;
    if (!interactive()) return false;
    refresh(machine, true);
    if (!display_) return false;
    std::vector<BiosKey> keys;
    while (keys.empty()) {
        if (display_->closed()) return false;
        display_->collectKeys(keys, std::chrono::milliseconds(50));
    }
    typeKeys(machine, keys);
    return true;
}

// The viewer waits for a retrace after changing the palette: each step of
// a fade. Watched displays give every step its slot; the others run free.
void Session::retraceWait(emu::Machine& machine) {
    if (!interactive() || !display_) return;
    const FadePace::Time due = fadePace_.due(Clock::now().time_since_epoch());
    std::this_thread::sleep_until(Clock::time_point(std::chrono::duration_cast<Clock::duration>(due)));
    poll(machine);
}

void Session::abandon() {
    if (display_) display_->textMode();
    display_.reset();
}

void Session::finish(emu::Machine& machine) {
    if (!display_) return;
    const emu::Frame frame = machine.screen();
    if (frame.graphics)
        display_->leaveGraphics(frame);
    else
        display_->textMode();
    display_.reset();
}

}  // namespace picshow
