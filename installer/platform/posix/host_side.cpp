// Notes on the host side of the DOS drives, in the package's "prog: text"
// form so that they stand apart from the dialogue.
#include "host_side.h"

#include <cstdio>
#include <string>

#include "command_line.h"

namespace dos::posix {

void warnAboutMissingFolders() {
    for (const auto& [letter, folder] : drivesWithoutFolder())
        std::fprintf(stderr, "%s: warning: QIRA_DRIVE_%c names '%s', which is not a folder; drive %c: is not offered\n",
                     programName, letter, folder.c_str(), letter);
}

std::string installedFolderNote(const DriveMap& drives) {
    const char letter = drives.currentDrive();
    return std::string(programName) + ": " + letter + ":" + drives.currentDirectory(letter) + " is the host folder " +
           drives.currentFolder().string() + "\n";
}

}  // namespace dos::posix
