#include "host/cli.h"

#include "host/version.h"

#include <cstdio>
#include <string>
#include <system_error>

namespace host {

std::string_view version() { return QIRA_VERSION; }

void printVersion(std::string_view program) {
    std::printf("%.*s (QIRA Music System) %s\n", int(program.size()), program.data(), QIRA_VERSION);
}

int fail(std::string_view program, std::string_view message, int status) {
    std::fprintf(stderr, "%.*s: %.*s\n", int(program.size()), program.data(), int(message.size()), message.data());
    return status;
}

int usageError(std::string_view program, std::string_view message, int status) {
    fail(program, message, status);
    std::fprintf(stderr, "Try '%.*s --help'.\n", int(program.size()), program.data());
    return status;
}

std::filesystem::path executableDir() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error);
    return self.parent_path();
}

std::filesystem::path dataDir() { return executableDir().parent_path() / "share" / "qira"; }

}  // namespace host
