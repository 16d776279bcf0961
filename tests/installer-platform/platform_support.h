// Helpers for the platform tests: temporary folders and child processes.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platformtest {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

void writeFile(const fs::path& path, const std::string& data);
std::string readFile(const fs::path& path);
// Every file and folder below `root`, as relative paths, sorted.
std::vector<std::string> listTree(const fs::path& root);

struct ProcessResult {
    int status;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

struct ProcessOptions {
    std::vector<std::string> arguments;         // argv, the program first
    std::map<std::string, std::string> setEnv;  // added to the environment
    std::vector<std::string> unsetEnv;          // removed from it
    fs::path workingDirectory;
    std::string input;                  // standard input, then its end
    std::optional<long> fileSizeLimit;  // RLIMIT_FSIZE for the child
    int signal = 0;                     // sent to the child this long after its start
    std::chrono::microseconds signalAfter{0};
};

// Runs a program to its end, standard output and error captured.
ProcessResult runProcess(const ProcessOptions& options);

// Paths of the programs under test, from the build.
fs::path standInPath();
fs::path installPath();
fs::path demoDiskPath();

}  // namespace platformtest
