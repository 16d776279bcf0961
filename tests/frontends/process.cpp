#include "tests/frontends/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace picshow::testing {
int statusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1; }

void execute(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    for (const std::string& entry : environment) putenv(strdup(entry.c_str()));
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

Result runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                  std::chrono::seconds timeout) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        close(out[0]);
        close(err[0]);
        setsid();  // no controlling terminal: the program cannot reach one
        execute(argv, environment);
    }
    close(out[1]);
    close(err[1]);
    Result result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int raw = 0;
    bool exited = false;
    // Read until the program has ended and its pipes are drained; a daemon
    // it leaves behind (the tmux server) may hold them open for ever.
    for (;;) {
        const int ready = ::poll(fds, 2, exited ? 0 : 50);
        bool got = false;
        for (pollfd& fd : fds) {
            if (fd.fd < 0 || !(fd.revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fd.fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fd.fd);
                fd.fd = -1;
            } else {
                (&fd == &fds[0] ? result.out : result.err).append(buffer, std::size_t(n));
                got = true;
            }
        }
        if (fds[0].fd < 0 && fds[1].fd < 0) break;
        if (exited && (ready <= 0 || !got)) break;
        if (!exited && waitpid(pid, &raw, WNOHANG) == pid) exited = true;
        if (!exited && std::chrono::steady_clock::now() >= deadline) {
            result.timedOut = true;
            kill(pid, SIGKILL);
        }
    }
    for (pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    if (!exited) waitpid(pid, &raw, 0);
    result.status = statusOf(raw);
    return result;
}

Background::Background(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    pid_ = fork();
    if (pid_ == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setsid();
        execute(argv, environment);
    }
}

Background::~Background() {
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

int Background::wait(std::chrono::milliseconds timeout) {
    if (status_ >= 0) return status_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) == pid_) {
            status_ = statusOf(raw);
            return status_;
        }
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string temporaryDirectory() {
    char pattern[] = "/tmp/picshow-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
    return pattern;
}

}  // namespace picshow::testing
