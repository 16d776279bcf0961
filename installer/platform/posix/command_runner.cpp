// Starting the command interpreter as a child process.
#include "installer/platform/posix/command_runner.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/cli.h"

extern char** environ;

namespace dos::posix {

namespace {

constexpr const char* standInName = "qiracmd";

// A pipe whose ends close themselves.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool ok() const { return read >= 0; }
    void closeRead() {
        if (read >= 0) ::close(read);
        read = -1;
    }
    void closeWrite() {
        if (write >= 0) ::close(write);
        write = -1;
    }
};

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
};

// The parent's environment without its drive variables, and the context's.
std::vector<std::string> childEnvironment(const CommandContext& context) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry)
        if (!isDriveVariable(*entry)) entries.emplace_back(*entry);
    for (const auto& [name, value] : driveEnvironment(context.drives, context.currentDrive, context.currentDirectories))
        entries.push_back(name + '=' + value);
    return entries;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> list;
    for (auto& text : texts) list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

// Hands the child's output to `relay` until both pipes are closed.
void relayOutput(Pipe& out, Pipe& err, const OutputRelay& relay) {
    std::array<pollfd, 2> watched{{{out.read, POLLIN, 0}, {err.read, POLLIN, 0}}};
    const Stream streams[2] = {Stream::out, Stream::err};
    char chunk[4096];
    while (watched[0].fd >= 0 || watched[1].fd >= 0) {
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (watched[i].fd < 0 || !(watched[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(watched[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                relay(streams[i], std::string_view(chunk, std::size_t(n)));
            } else if (n == 0 || errno != EINTR) {
                watched[i].fd = -1;
            }
        }
    }
}

}  // namespace

std::filesystem::path commandInterpreter() {
    if (const char* comspec = std::getenv("COMSPEC"); comspec && *comspec) return comspec;
    return host::executableDir() / standInName;
}

int16_t runInterpreter(const std::filesystem::path& interpreter, const CommandContext& context,
                       const OutputRelay& relay, bool inputFromNull) {
    if (interpreter.empty()) return 1;
    Pipe out, err;
    if (!out.ok() || !err.ok()) return 1;
    SpawnActions spawn;
    posix_spawn_file_actions_adddup2(&spawn.actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&spawn.actions, err.write, STDERR_FILENO);
    if (inputFromNull) posix_spawn_file_actions_addopen(&spawn.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&spawn.actions, context.workingDirectory.c_str());

    std::vector<std::string> arguments{interpreter.string(), "/c", context.commandLine};
    std::vector<std::string> environment = childEnvironment(context);
    auto argv = pointers(arguments);
    auto envp = pointers(environment);
    pid_t child = 0;
    if (posix_spawn(&child, interpreter.c_str(), &spawn.actions, nullptr, argv.data(), envp.data()) != 0) return 1;
    out.closeWrite();
    err.closeWrite();
    relayOutput(out, err, relay);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return 1;
    }
    // The interpreter's own status, as a DOS shell that passes the command's
    // return code back gives it; a signal counts as a failure.
    if (WIFEXITED(status)) return int16_t(WEXITSTATUS(status));
    return 1;
}

}  // namespace dos::posix
