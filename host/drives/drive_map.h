// DOS drives on a Linux host: each letter stands for a host folder, every
// drive keeps its own current directory, and DOS paths resolve inside the
// drive's folder only. Shared by the installer's services and by the
// command-interpreter stand-in, which receives the same map through the
// environment.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dos::posix {

namespace fs = std::filesystem;

// A DOS path resolved to the host: the drive, the path's components below
// the drive's root (existing ones spelled as on disk, the rest as typed) and
// the host path they make.
struct ResolvedPath {
    char drive;
    std::vector<std::string> components;
    fs::path host;
};

class DriveMap {
public:
    DriveMap() = default;
    // `folders` maps letters to host folders; the working directory picks
    // the current drive: the mapped drive whose folder holds it (the deepest
    // such folder), else the working directory becomes a drive of its own,
    // the first free letter from A. That drive's current directory is the
    // working directory; every other drive starts at its root.
    DriveMap(const std::map<char, fs::path>& folders, const fs::path& workingDirectory);

    // The map of QIRA_DRIVE_A to QIRA_DRIVE_Z, or C: = the home folder when
    // none is set. With `inheritState`, the current drive and directories
    // handed down by a parent (QIRA_CURRENT_DRIVE, QIRA_DIR_A..Z) apply too.
    static DriveMap fromEnvironment(const fs::path& workingDirectory, bool inheritState);
    static std::map<char, fs::path> foldersFromEnvironment();

    bool mapped(char letter) const;
    fs::path folder(char letter) const;  // empty when unmapped
    std::map<char, fs::path> folders() const;

    char currentDrive() const { return current_; }
    bool selectDrive(char letter);                    // false (and no change) when unmapped
    std::string currentDirectory(char letter) const;  // DOS form: "\" or "\A\B"
    std::map<char, std::string> currentDirectories() const;
    fs::path currentFolder() const;  // host folder of the current drive's directory

    // nullopt when the drive is unmapped, a component holds a character DOS
    // forbids, or the path would lead outside the drive's folder (through a
    // symbolic link). A component that names no entry as it stands, nor in
    // another case, takes DOS's 8.3 form (LONGDIRNAME is LONGDIRN), and so
    // finds the entry of that form.
    std::optional<ResolvedPath> resolve(std::string_view dosPath) const;

    // DOS's make and change directory: 0 on success, a DOS error code else.
    // A directory to make whose name ends in a backslash is refused, as DOS
    // refuses it.
    int16_t makeDirectory(std::string_view dosPath);
    int16_t changeDirectory(std::string_view dosPath);

private:
    struct Drive {
        fs::path folder;
        std::vector<std::string> directory;  // the current directory's components
    };
    static int index(char letter);
    std::array<std::optional<Drive>, 26> drives_;
    char current_ = 'C';
};

// The variables that hand the map, the current drive and every drive's
// current directory to a child program.
std::vector<std::pair<std::string, std::string>> driveEnvironment(const std::map<char, fs::path>& folders,
                                                                  char currentDrive,
                                                                  const std::map<char, std::string>& directories);
// A drive whose variable names no folder that can be used: the folder as
// the variable gives it, and why the host could not look at it (empty when
// it looked and found no folder there).
struct MissingFolder {
    char letter;
    std::string folder;
    std::string reason;  // "File name too long", "Permission denied"
    bool operator==(const MissingFolder&) const = default;
};
// The drives of QIRA_DRIVE_A to QIRA_DRIVE_Z whose folder is not an existing
// folder.
std::vector<MissingFolder> drivesWithoutFolder();
// Whether an environment entry ("NAME=value") is one of those variables.
bool isDriveVariable(std::string_view entry);

bool sameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace dos::posix
