// Handing the drive map to a child program through its environment:
// QIRA_DRIVE_<letter> holds a drive's host folder, QIRA_DIR_<letter> its
// current directory in DOS form and QIRA_CURRENT_DRIVE the current letter.
#include <cstdlib>

#include "host/drives/drive_map.h"

namespace dos::posix {

namespace {

constexpr std::string_view drivePrefix = "QIRA_DRIVE_";
constexpr std::string_view directoryPrefix = "QIRA_DIR_";
constexpr std::string_view currentDriveName = "QIRA_CURRENT_DRIVE";

// The size test comes before the indexing, so a bare prefix is never read past its end.
// "QIRA_DRIVE_C=/x" passes; a lower-case letter or a longer name does not.
bool isLetterVariable(std::string_view entry, std::string_view prefix) {
    return entry.starts_with(prefix) && entry.size() > prefix.size() + 1 && entry[prefix.size()] >= 'A' &&
           entry[prefix.size()] <= 'Z' && entry[prefix.size() + 1] == '=';
}

// An empty value counts as unset, so callers need to test only for null.
const char* variable(std::string_view prefix, char letter) {
    const std::string name = std::string(prefix) + letter;
    const char* value = std::getenv(name.c_str());
    return value && *value ? value : nullptr;
}

}  // namespace

// Walks the folders, not the directories: a directory whose letter has no folder is dropped, and a
// folder without a directory is handed down at its root.
std::vector<std::pair<std::string, std::string>> driveEnvironment(const std::map<char, fs::path>& folders,
                                                                  char currentDrive,
                                                                  const std::map<char, std::string>& directories) {
    std::vector<std::pair<std::string, std::string>> variables;
    for (const auto& [letter, folder] : folders) {
        variables.emplace_back(std::string(drivePrefix) + letter, folder.string());
        const auto directory = directories.find(letter);
        variables.emplace_back(std::string(directoryPrefix) + letter,
                               directory == directories.end() ? "\\" : directory->second);
    }
    variables.emplace_back(std::string(currentDriveName), std::string(1, currentDrive));
    return variables;
}

bool isDriveVariable(std::string_view entry) {
    return isLetterVariable(entry, drivePrefix) || isLetterVariable(entry, directoryPrefix) ||
           (entry.starts_with(currentDriveName) && entry.size() > currentDriveName.size() &&
            entry[currentDriveName.size()] == '=');
}

std::vector<MissingFolder> drivesWithoutFolder() {
    std::vector<MissingFolder> missing;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const char* folder = variable(drivePrefix, letter);
        if (!folder) continue;
        std::error_code error;
        const fs::file_type type = fs::status(folder, error).type();
        if (type == fs::file_type::directory) continue;
        // A missing folder may set the error code as well, so the type is tested too. Both it and
        // a path that is no folder leave the reason empty.
        const bool looked = !error || type == fs::file_type::not_found;
        missing.push_back({letter, folder, looked ? std::string() : error.message()});
    }
    return missing;
}

std::map<char, fs::path> DriveMap::foldersFromEnvironment() {
    std::map<char, fs::path> folders;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (const char* folder = variable(drivePrefix, letter)) folders[letter] = fs::absolute(folder);
    // HOME counts only when no drive variable gave a folder; with neither, the map stays empty and
    // the DriveMap constructor makes a drive of the working directory.
    if (folders.empty())
        if (const char* home = std::getenv("HOME"); home && *home) folders['C'] = fs::absolute(home);
    return folders;
}

// The constructor first picks drive and directory from the working directory; inherited state then
// overrides them. Results of changeDirectory and selectDrive are ignored, so a directory that no
// longer exists or an unmapped letter leaves the constructor's choice in place.
DriveMap DriveMap::fromEnvironment(const fs::path& workingDirectory, bool inheritState) {
    DriveMap map(foldersFromEnvironment(), workingDirectory);
    if (!inheritState) return map;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (!map.mapped(letter)) continue;
        // The path is rebuilt with its letter, so it does not depend on the current drive:
        // "\GAMES" for C becomes "C:\GAMES".
        if (const char* directory = variable(directoryPrefix, letter))
            map.changeDirectory(std::string{letter, ':', '\\'} + (directory[0] == '\\' ? directory + 1 : directory));
    }
    if (const char* current = std::getenv(std::string(currentDriveName).c_str()); current && current[0])
        map.selectDrive(current[0]);
    return map;
}

}  // namespace dos::posix
