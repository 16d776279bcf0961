// Notes on the host side of the DOS drives, in the package's "prog: text"
// form so that they stand apart from the dialogue.
#include "installer/platform/posix/host_side.h"

#include <string>

#include "host/quoting.h"
#include "installer/platform/posix/qira_install_options.h"

namespace dos::posix {

std::string missingFolderWarnings() {
    std::string text;
    for (const auto& [letter, folder] : drivesWithoutFolder())
        text += std::string(programName) + ": warning: QIRA_DRIVE_" + letter + " names " + host::quotedValue(folder) +
                ", which is not a folder; drive " + letter + ": is not offered\n";
    return text;
}

std::string installedFolderNote(const DriveMap& drives) {
    const char letter = drives.currentDrive();
    return std::string(programName) + ": " + letter + ":" + drives.currentDirectory(letter) + " is the host folder " +
           host::quotedName(drives.currentFolder().string()) + "\n";
}

}  // namespace dos::posix
