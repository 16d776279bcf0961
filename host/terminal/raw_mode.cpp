#include "host/terminal/raw_mode.h"

#include "host/terminal/output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace host::terminal {
namespace {

// What the signal handlers and exit need to give the terminal back, and to
// take it again after a stop; written before raw mode starts.
struct Restore {
    volatile std::sig_atomic_t wanted = 0;  // the program is in raw mode
    volatile std::sig_atomic_t armed = 0;   // and the terminal is, so the settings must be given back
    int input = -1;
    int output = -1;
    termios settings{};
    termios raw{};
    std::string_view enter;
    std::string_view leave;
    char outputPath[32] = {};  // the output under /proc/self/fd, to be opened anew
};
Restore restore;
volatile std::sig_atomic_t redraw = 0;

constexpr int endingSignals[] = {
    SIGINT,   // Ctrl-C, where it is a signal
    SIGQUIT,  // Ctrl-backslash
    SIGTERM, SIGHUP, SIGPIPE, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL,
};
// Stops and the continuing after them; the size's changes.
constexpr int jobSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction previousActions[std::size(endingSignals)];
struct sigaction previousJobActions[std::size(jobSignals)];
bool exitHookInstalled = false;

// Safe in a signal handler. Writes what the terminal takes at once and no
// more: a terminal that has stopped reading must not hold the program. The
// output is opened anew without blocking, so that the flag stays off the
// description the shell shares; failing that, written only when there is
// room.
void writeWithoutBlocking(std::string_view text) {
    if (text.empty()) return;
    const int fd = ::open(restore.outputPath, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        [[maybe_unused]] auto written = ::write(fd, text.data(), text.size());
        ::close(fd);
        return;
    }
    pollfd descriptor{restore.output, POLLOUT, 0};
    if (::poll(&descriptor, 1, 0) == 1 && (descriptor.revents & POLLOUT)) [[maybe_unused]]
        auto written = ::write(restore.output, text.data(), text.size());
}

// Safe in a signal handler: the settings first (tcsetattr needs no drain
// with TCSANOW), then the leave sequence as far as it goes.
void giveBackNow() {
    if (!restore.armed) return;
    restore.armed = 0;
    ::tcsetattr(restore.input, TCSANOW, &restore.settings);
    writeWithoutBlocking(restore.leave);
}

// std::exit() from anywhere while raw: a normal end, which may wait for
// the terminal.
void giveBackAtExit() {
    if (!restore.armed) return;
    restore.armed = 0;
    writeAll(restore.output, restore.leave);
    ::tcsetattr(restore.input, TCSADRAIN, &restore.settings);
}

void endOnSignal(int signal) {
    giveBackNow();
    // Die of the same signal, with the status it gives without a handler.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void onJobSignal(int signal);

// Safe in a signal handler: raw mode and the screen again, when the program
// wants them and is in the foreground (in the background, tcsetattr would
// stop it again), and the program told to draw again.
void takeAgain() {
    if (!restore.wanted || ::tcgetpgrp(restore.input) != ::getpgrp()) return;
    ::tcsetattr(restore.input, TCSANOW, &restore.raw);
    if (!restore.armed) {
        restore.armed = 1;
        writeWithoutBlocking(restore.enter);
    }
    redraw = 1;
}

void installJobHandler(int signal, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = onJobSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, previous);
}

// SIGTSTP: the terminal given back, then the stop itself. SIGCONT (after a
// stop of either kind, during which the shell put its own settings back):
// raw mode and the screen taken again in the foreground, and the program
// told to draw again. SIGWINCH: told to draw again.
void onJobSignal(int signal) {
    const int savedErrno = errno;
    if (signal == SIGTSTP) {
        giveBackNow();
        ::signal(SIGTSTP, SIG_DFL);
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTSTP);
        ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
        ::raise(SIGTSTP);  // stopped here until continued (a group without a shell is not stopped)
        installJobHandler(SIGTSTP, nullptr);
        takeAgain();
    } else if (signal == SIGCONT) {
        takeAgain();
    } else {
        redraw = 1;
    }
    errno = savedErrno;
}

}  // namespace

RawMode::RawMode(int input, int output, RawSettings settings) : input_(input), output_(output), settings_(settings) {
    if (::isatty(input_) != 1 || ::tcgetattr(input_, &original_) != 0) return;
    saved_ = true;
    restore.input = input_;
    restore.output = output_;
    restore.settings = original_;
    restore.raw = rawSettings();
    restore.enter = settings_.enterSequence;
    restore.leave = settings_.leaveSequence;
    std::snprintf(restore.outputPath, sizeof restore.outputPath, "/proc/self/fd/%d", output_);
    struct sigaction action {};
    action.sa_handler = endOnSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(endingSignals); ++i)
        ::sigaction(endingSignals[i], &action, &previousActions[i]);
    for (std::size_t i = 0; i < std::size(jobSignals); ++i) installJobHandler(jobSignals[i], &previousJobActions[i]);
    if (!exitHookInstalled) {
        exitHookInstalled = true;
        std::atexit(giveBackAtExit);
    }
    enter();
}

RawMode::~RawMode() {
    suspend();
    if (!saved_) return;
    for (std::size_t i = 0; i < std::size(endingSignals); ++i)
        ::sigaction(endingSignals[i], &previousActions[i], nullptr);
    for (std::size_t i = 0; i < std::size(jobSignals); ++i) ::sigaction(jobSignals[i], &previousJobActions[i], nullptr);
}

termios RawMode::rawSettings() const {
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
    return raw;
}

void RawMode::enter() {
    restore.wanted = 1;
    restore.armed = 1;
    ::tcsetattr(input_, TCSANOW, &restore.raw);  // keys typed ahead are kept
    writeAll(output_, settings_.enterSequence);
    active_ = true;
}

void RawMode::suspend() {
    if (!active_) return;
    active_ = false;
    restore.wanted = 0;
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

bool RawMode::redrawWanted() {
    if (!redraw) return false;
    redraw = 0;
    return true;
}

}  // namespace host::terminal
