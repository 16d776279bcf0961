/*
 * Runs a program in a child process on a new pseudo-terminal and lets a test play the terminal
 * from the master end. Output is collected only while the test is inside `readUntil` or `wait`,
 * since no thread reads in the background; both go through `readSome`, which appends to `output_`
 * and types any reply from `answer`. The slave end serves for looking at the terminal's settings
 * and pending input. `status_` stays negative until the child has been reaped.
 */
#include "tests/frontends/pseudo_terminal.h"

#include "tests/frontends/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace picshow::testing {

namespace {

// In the session's leader: `argv` as a job in the foreground, and the
// leader's end with the job's status.
[[noreturn]] void runAsJob(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    const pid_t job = fork();
    if (job == 0) {
        // Parent and child both set the group, so it exists whichever runs first. The child then
        // waits until its group is in the foreground, as a background job could be stopped when it
        // touches the terminal.
        setpgid(0, 0);
        while (tcgetpgrp(STDIN_FILENO) != getpid()) usleep(1000);
        execute(argv, environment);
    }
    setpgid(job, job);
    tcsetpgrp(STDIN_FILENO, job);
    int raw = 0;
    while (waitpid(job, &raw, 0) < 0 && errno == EINTR) {
    }
    _exit(statusOf(raw));
}

}  // namespace

PseudoTerminal::PseudoTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                               int columns, int rows, bool asJob) {
    winsize size{};
    size.ws_col = uint16_t(columns);
    size.ws_row = uint16_t(rows);
    // Cells of 10 by 20 pixels: 100 by 40 cells give 1000 by 800.
    size.ws_xpixel = uint16_t(columns * 10);
    size.ws_ypixel = uint16_t(rows * 20);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
    // Taken before the fork, so the program cannot have changed them yet.
    tcgetattr(slave_, &atStart_);
    pid_ = fork();
    if (pid_ == 0) {
        close(master_);
        // Must precede TIOCSCTTY: only a session leader without a controlling terminal can acquire
        // one.
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(slave_, STDIN_FILENO);
        dup2(slave_, STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        if (asJob) runAsJob(argv, environment);
        execute(argv, environment);
    }
}

PseudoTerminal::~PseudoTerminal() {
    // A reaped pid may belong to another process by now, so it is not killed.
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
}

bool PseudoTerminal::readSome(std::chrono::milliseconds timeout) {
    if (!reading_) {
        ::poll(nullptr, 0, int(timeout.count()));
        return false;
    }
    pollfd descriptor{master_, POLLIN, 0};
    if (::poll(&descriptor, 1, int(timeout.count())) <= 0 || !(descriptor.revents & POLLIN)) return false;
    char bytes[65536];
    const ssize_t n = read(master_, bytes, sizeof bytes);
    if (n <= 0) return false;
    output_.append(bytes, std::size_t(n));
    // Gets the whole output, so a query split over two reads is still found.
    if (answer) type(answer(output_));
    return true;
}

bool PseudoTerminal::readUntil(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done(output_)) {
        // Checked after `done`, so output that already satisfies it succeeds even with a zero
        // timeout.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        readSome(std::chrono::milliseconds(20));
    }
    return true;
}

void PseudoTerminal::type(const std::string& bytes) {
    if (!bytes.empty()) [[maybe_unused]]
        auto written = write(master_, bytes.data(), bytes.size());
}

void PseudoTerminal::signal(int number) {
    const pid_t group = tcgetpgrp(master_);
    // A negative pid addresses the whole group.
    kill(group > 0 ? -group : pid_, number);
}

bool PseudoTerminal::stopped() const {
    const pid_t group = tcgetpgrp(master_);
    std::ifstream stat("/proc/" + std::to_string(group > 0 ? group : pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The name in parentheses may itself contain ")", so the last one counts: in "12 (a) b) T 1"
    // the state is the T two characters after it. An unreadable file gives false.
    const auto state = text.rfind(')');
    return state != std::string::npos && state + 2 < text.size() && text[state + 2] == 'T';
}

void PseudoTerminal::resize(int columns, int rows) {
    winsize size{};
    size.ws_col = uint16_t(columns);
    size.ws_row = uint16_t(rows);
    size.ws_xpixel = uint16_t(columns * 10);
    size.ws_ypixel = uint16_t(rows * 20);
    ioctl(master_, TIOCSWINSZ, &size);
}

void PseudoTerminal::setSettings(const termios& settings) { tcsetattr(slave_, TCSANOW, &settings); }

int PseudoTerminal::wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (status_ < 0) {
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) == pid_) {
            status_ = statusOf(raw);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        // Reading keeps the program from blocking on a full terminal buffer, which would prevent
        // its exit.
        readSome(std::chrono::milliseconds(20));
    }
    // Collects what was written before the exit, until 50 ms pass without output; this may outlast
    // `timeout`.
    while (readSome(std::chrono::milliseconds(50))) {
    }
    return status_;
}

termios PseudoTerminal::settings() const {
    termios settings{};
    tcgetattr(slave_, &settings);
    return settings;
}

int PseudoTerminal::unreadInput() const {
    int count = 0;
    ioctl(slave_, FIONREAD, &count);
    return count;
}

}  // namespace picshow::testing
