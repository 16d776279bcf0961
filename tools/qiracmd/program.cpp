// Finding the program a command names and running a host executable.
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tools/qiracmd/commands.h"

namespace qiracmd {

namespace {

// The suffixes DOS tries after the name as typed.
constexpr const char* programSuffixes[] = {"", ".EXE", ".COM"};

bool isRegularFile(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::optional<fs::path> findProgram(const DriveMap& drives, const std::string& word) {
    for (const char* suffix : programSuffixes) {
        const auto path = drives.resolve(word + suffix);
        if (path && isRegularFile(path->host)) return path->host;
    }
    return std::nullopt;
}

int runHostProgram(const fs::path& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    ::execv(program.c_str(), argv.data());
    sayError("Bad command or file name");
    return 1;
}

}  // namespace qiracmd
