// Temporary folders and child processes for the platform tests.
#include "tests/installer-platform/platform_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platformtest {

// Makes scratch folders and files for tests and runs programs with chosen input, environment and
// limits. A child gets three pipes as its standard streams; one thread feeds its input, another
// sends the optional signal, and the caller drains both outputs. The child is reaped only after
// both threads are joined.
TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "qira-platform-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    // Symbolic links are resolved here, so paths built from path() compare equal to ones a program
    // has resolved itself.
    path_ = fs::canonical(pattern);
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal cannot throw out of the destructor.
    std::error_code error;
    fs::remove_all(path_, error);
}

void writeFile(const fs::path& path, const std::string& data) {
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << data;
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> listTree(const fs::path& root) {
    std::vector<std::string> entries;
    std::error_code error;
    // An error ends the walk, so a missing root gives an empty list.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path().lexically_relative(root).string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

ProcessResult runProcess(const ProcessOptions& options) {
    int in[2], out[2], err[2];
    if (::pipe(in) || ::pipe(out) || ::pipe(err)) throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // Once duplicated, the originals must go: a child still holding in[1] would never see the
        // end of its own input.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        for (const auto& name : options.unsetEnv) ::unsetenv(name.c_str());
        for (const auto& [name, value] : options.setEnv) ::setenv(name.c_str(), value.c_str(), 1);
        // An empty directory keeps the caller's; a failed change shows up as exit status 126.
        if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0) ::_exit(126);
        if (options.fileSizeLimit) {
            const rlimit limit{rlim_t(*options.fileSizeLimit), rlim_t(*options.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv;
        for (const auto& a : options.arguments) argv.push_back(const_cast<char*>(a.c_str()));
        // execv needs the closing null, and takes argv[0] as a path without searching PATH.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The input is written beside the reading, so that neither side blocks.
    std::thread feeder([fd = in[1], data = options.input] {
        ::signal(SIGPIPE, SIG_IGN);
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
            // A child that ends without reading makes the write fail, since SIGPIPE is ignored;
            // the rest of the input is dropped.
            if (n <= 0) break;
            done += std::size_t(n);
        }
        ::close(fd);
    });
    std::thread signaller([&options, child] {
        if (options.signal == 0) return;
        std::this_thread::sleep_for(options.signalAfter);
        ::kill(child, options.signal);
    });
    ProcessResult result{};
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    char chunk[4096];
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        // Waiting on both pipes keeps the child from blocking on a full one while the other is
        // read.
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents) continue;
            const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                sinks[i]->append(chunk, std::size_t(n));
            } else {
                ::close(fds[i].fd);
                // poll skips negative descriptors, and the loop ends when both are -1.
                fds[i].fd = -1;
            }
        }
    }
    feeder.join();
    // Until waitpid the child's pid cannot be reused, so a late signal reaches no other process.
    signaller.join();
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit status 2 stays 2; death by SIGKILL, signal 9, gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

fs::path standInPath() { return QIRACMD_PATH; }
fs::path installPath() { return INSTALL_PATH; }
fs::path demoDiskPath() { return DEMODISK_PATH; }

}  // namespace platformtest
