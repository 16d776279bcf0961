// What one command line sees of the machine when it runs: the drive map, the
// current drive and every drive's current directory, as the command
// interpreter is handed them.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace dos::posix {

struct CommandContext {
    std::string commandLine;
    std::map<char, std::filesystem::path> drives;    // letter 'A'..'Z' -> host folder
    char currentDrive;                               // 'A'..'Z'
    std::map<char, std::string> currentDirectories;  // per drive, DOS form ("\" or "\QIRAPLAY")
    std::filesystem::path workingDirectory;          // host folder of the current drive's directory
};

}  // namespace dos::posix
