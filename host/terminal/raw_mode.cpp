#include "host/terminal/raw_mode.h"

#include "host/terminal/output.h"

#include <csignal>
#include <cstdlib>
#include <iterator>
#include <unistd.h>

namespace host::terminal {
namespace {

// What a signal handler or exit needs to give the terminal back; written
// before raw mode starts.
struct Restore {
    volatile std::sig_atomic_t armed = 0;
    int input = -1;
    int output = -1;
    termios settings{};
    std::string_view leave;
};
Restore restore;
volatile std::sig_atomic_t sizeChanged = 0;

constexpr int endingSignals[] = {
    SIGINT,   // Ctrl-C, where it is a signal
    SIGQUIT,  // Ctrl-backslash
    SIGTERM, SIGHUP, SIGPIPE, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL,
};
struct sigaction previousActions[std::size(endingSignals)];
struct sigaction previousWinch;
bool exitHookInstalled = false;

// Safe in a signal handler: write and tcsetattr only.
void giveBack() {
    if (!restore.armed) return;
    restore.armed = 0;
    if (!restore.leave.empty()) [[maybe_unused]]
        auto written = ::write(restore.output, restore.leave.data(), restore.leave.size());
    ::tcsetattr(restore.input, TCSADRAIN, &restore.settings);
}

void endOnSignal(int signal) {
    giveBack();
    // Die of the same signal, with the status it gives without a handler.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void noteResize(int) { sizeChanged = 1; }

}  // namespace

RawMode::RawMode(int input, int output, RawSettings settings) : input_(input), output_(output), settings_(settings) {
    if (::isatty(input_) != 1 || ::tcgetattr(input_, &original_) != 0) return;
    saved_ = true;
    restore.input = input_;
    restore.output = output_;
    restore.settings = original_;
    restore.leave = settings_.leaveSequence;
    struct sigaction action {};
    action.sa_handler = endOnSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(endingSignals); ++i)
        ::sigaction(endingSignals[i], &action, &previousActions[i]);
    struct sigaction resize {};
    resize.sa_handler = noteResize;
    resize.sa_flags = SA_RESTART;
    sigemptyset(&resize.sa_mask);
    ::sigaction(SIGWINCH, &resize, &previousWinch);
    if (!exitHookInstalled) {
        exitHookInstalled = true;
        std::atexit(giveBack);  // std::exit() from anywhere while raw
    }
    enter();
}

RawMode::~RawMode() {
    suspend();
    if (!saved_) return;
    for (std::size_t i = 0; i < std::size(endingSignals); ++i)
        ::sigaction(endingSignals[i], &previousActions[i], nullptr);
    ::sigaction(SIGWINCH, &previousWinch, nullptr);
}

void RawMode::enter() {
    termios raw = original_;
    // Every key as it is typed: no line editing, no echo, no flow control,
    // no CR translation (Enter gives 13, as on the PC); output processing
    // stays as it was.
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO | IEXTEN);
    if (!settings_.signalKeys) raw.c_lflag &= ~tcflag_t(ISIG);
    raw.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    raw.c_cc[VMIN] = settings_.blockingRead ? 1 : 0;
    raw.c_cc[VTIME] = 0;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;  // Ctrl-Z is a key, as on DOS
    restore.armed = 1;
    ::tcsetattr(input_, TCSANOW, &raw);  // keys typed ahead are kept
    writeAll(output_, settings_.enterSequence);
    active_ = true;
}

void RawMode::suspend() {
    if (!active_) return;
    active_ = false;
    restore.armed = 0;
    writeAll(output_, settings_.leaveSequence);
    ::tcsetattr(input_, TCSADRAIN, &original_);
}

void RawMode::resume() {
    if (saved_ && !active_) enter();
}

void RawMode::discardInput() {
    if (saved_) ::tcflush(input_, TCIFLUSH);
}

bool RawMode::resized() {
    if (!sizeChanged) return false;
    sizeChanged = 0;
    return true;
}

}  // namespace host::terminal
