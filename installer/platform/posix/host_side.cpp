// Notes on the host side of the DOS drives, in the package's "prog: text"
// form so that they stand apart from the dialogue.
#include "installer/platform/posix/host_side.h"

#include <string>

#include "installer/platform/posix/qira_install_options.h"

namespace dos::posix {

std::string missingFolderWarnings() {
    std::string text;
    for (const auto& [letter, folder, reason] : drivesWithoutFolder())
        text += std::string(programName) + ": warning: QIRA_DRIVE_" + letter + " names '" + folder + "', which " +
                (reason.empty() ? "is not a folder" : "cannot be looked at (" + reason + ")") + "; drive " + letter +
                ": is not offered\n";
    return text;
}

std::string installedFolderNote(const DriveMap& drives) {
    const char letter = drives.currentDrive();
    return std::string(programName) + ": " + letter + ":" + drives.currentDirectory(letter) + " is the host folder " +
           drives.currentFolder().string() + "\n";
}

}  // namespace dos::posix
