// What the installer tells the Linux user about the host side of its DOS
// drives, on the standard error, beside the dialogue's own texts.
#pragma once

#include <string>

#include "host/drives/drive_map.h"

namespace dos::posix {

// One warning line for each QIRA_DRIVE_x whose folder is missing: that drive
// is not offered.
std::string missingFolderWarnings();

// The line that names the host folder holding the installation, once the
// installer has made the installed directory current.
std::string installedFolderNote(const DriveMap& drives);

}  // namespace dos::posix
