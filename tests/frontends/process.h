// Runs a program with arguments and extra environment, collecting its
// standard output, standard error and exit status.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace picshow::testing {

struct Result {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
    bool timedOut = false;
};

Result runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                  std::chrono::seconds timeout = std::chrono::seconds(60));

// A process left running in the background; killed when destroyed.
class Background {
public:
    explicit Background(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    int pid() const { return pid_; }
    // Exit status within `timeout`, or -1 (still running).
    int wait(std::chrono::milliseconds timeout);

private:
    int pid_ = -1;
    int status_ = -1;
};

// In a child after fork: adds `environment` and executes `argv`, searching
// PATH; exits with 127 when it cannot.
[[noreturn]] void execute(const std::vector<std::string>& argv, const std::vector<std::string>& environment);

// A wait status as a shell gives it: the exit code, or 128 + the signal.
int statusOf(int raw);

// Path of a fresh temporary directory for this test run.
std::string temporaryDirectory();

}  // namespace picshow::testing
