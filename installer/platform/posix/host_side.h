// What the installer tells the Linux user about the host side of its DOS
// drives, on the standard error, beside the dialogue's own texts.
#pragma once

#include <string>

#include "host/drives/drive_map.h"
#include "installer/platform/posix/posix_machine.h"

namespace dos::posix {

// One warning line for each QIRA_DRIVE_x whose folder is missing: that drive
// is not offered.
std::string missingFolderWarnings();

// The line that names the host folder holding the installation, once the
// installer has made the installed directory current.
std::string installedFolderNote(const DriveMap& drives);

// The line after "Unable to create directory": the host folder that exists
// already, or the host's reason for refusing it.
std::string refusedFolderNote(const RefusedFolder& refused);

}  // namespace dos::posix
