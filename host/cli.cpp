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

std::string optionComplaint(int code, std::string_view word, int shortOption, const option* options) {
    const bool longForm = word.starts_with("--");
    const std::string_view name = longForm ? word.substr(2, word.find('=') - 2) : std::string_view{};
    // getopt_long takes an exact name, or a beginning that only one name has.
    const option* known = nullptr;
    std::string candidates;
    int count = 0;
    if (longForm && !name.empty())
        for (const option* o = options; o->name; ++o) {
            if (o->name == name) {
                known = o, count = 1;
                break;
            }
            if (std::string_view(o->name).starts_with(name)) {
                candidates += (count++ == 0 ? "" : ", ") + std::string("--") + o->name;
                known = o;
            }
        }
    if (count > 1) return "option '--" + std::string(name) + "' is ambiguous; it could be " + candidates;
    const std::string spelled = longForm ? "--" + std::string(known ? known->name : name)
                                         : std::string("-") + char(shortOption ? shortOption : '?');
    if (code == ':') return "option '" + spelled + "' needs a value";
    if (known && known->has_arg == no_argument && word.find('=') != std::string_view::npos)
        return "option '" + spelled + "' takes no value";
    if (longForm && !known) return "unknown option '" + std::string(word.substr(0, word.find('='))) + "'";
    return "unknown option '" + spelled + "'";
}

std::filesystem::path executableDir() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error);
    return self.parent_path();
}

std::filesystem::path dataDir() { return executableDir().parent_path() / "share" / "qira"; }

}  // namespace host
