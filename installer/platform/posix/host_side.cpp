// Notes on the host side of the DOS drives, in the package's "prog: text"
// form so that they stand apart from the dialogue.
#include "installer/platform/posix/host_side.h"

#include <cstring>
#include <string>

#include "host/quoting.h"
#include "installer/platform/posix/qira_install_options.h"

namespace dos::posix {

// Builds the messages that tie DOS drives and paths to host folders; the functions only return
// text, and the caller chooses where it goes. An empty reason from drivesWithoutFolder means that
// the path was looked at and is not a folder, while any other reason is quoted in the warning.
std::string missingFolderWarnings() {
    std::string text;
    for (const auto& [letter, folder, reason] : drivesWithoutFolder())
        text += std::string(programName) + ": warning: QIRA_DRIVE_" + letter + " names " + host::quotedValue(folder) +
                ", which " + (reason.empty() ? "is not a folder" : "cannot be looked at (" + reason + ")") +
                "; drive " + letter + ": is not offered\n";
    return text;
}

std::string installedFolderNote(const DriveMap& drives) {
    const char letter = drives.currentDrive();
    return std::string(programName) + ": " + letter + ":" + drives.currentDirectory(letter) + " is the host folder " +
           host::quotedName(drives.currentFolder().string()) + "\n";
}

// `reason` is read only when nothing exists at the path, and must then be an errno value for
// strerror. Machine::makeDirectory fills it in just that case and leaves it alone when a folder or
// something else is in the way.
std::string refusedFolderNote(const RefusedFolder& refused) {
    const std::string prefix = std::string(programName) + ": " + refused.dosPath;
    switch (refused.existing) {
        case RefusedFolder::folder:
            return prefix + " exists already: it is the host folder " + refused.host.string() + "\n";
        case RefusedFolder::notAFolder:
            return prefix + " exists already: the host path " + refused.host.string() + " is not a folder\n";
        case RefusedFolder::none:
            break;
    }
    return prefix + ": cannot make the host folder " + refused.host.string() + ": " + std::strerror(refused.reason) +
           "\n";
}

}  // namespace dos::posix
