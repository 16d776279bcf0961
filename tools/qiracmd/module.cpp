// Running a self-extracting module: its archive unpacks into the directory
// named by its first argument.
#include <string>

#include "tools/qiracmd/commands.h"
#include "host/quoting.h"
#include "tools/qiracmd/unpack.h"

namespace qiracmd {

int runModuleProgram(const DriveMap& drives, const fs::path& module, const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        sayError("Required parameter missing");
        return 1;
    }
    const auto destination = drives.resolve(arguments[0]);
    std::error_code error;
    if (!destination || !fs::is_directory(destination->host, error)) {
        sayError("Invalid directory - " + host::quotedName(arguments[0]));
        return 1;
    }
    UnpackEnvironment environment;
    environment.freeBytes = dosFreeBytes;
    environment.extracting = [](const std::string& name) { say("Extracting " + host::quotedName(name)); };
    if (const auto fault = unpackModule(module, destination->host, environment)) {
        sayError(host::quotedName(module.filename().string()) + ": " + *fault);
        return 1;
    }
    return 0;
}

}  // namespace qiracmd
