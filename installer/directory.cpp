// The destination directory: the typed text made into a path, created on
// the chosen drive, turned into its two command forms and entered at the
// end.
#include "installer/installer.h"

#include "dos/runtime/dos_names.h"

namespace {

bool isRoot(const char* directory) { return textEqual(directory, "\\"); }

void cutTrailingBackslash(char* directory) {
    int16_t length = textLength(directory);
    if (!isRoot(directory) && length > 0 && directory[length - 1] == '\\') directory[length - 1] = 0;
}

// The directory becomes part of the install command lines, so no character
// DOS refuses in a name (a redirection, a pipe) and no blank, which would
// split the argument, may pass; nor a device name as a component, which DOS
// would copy to the device in place of a directory.
bool componentAllowed(const char* name, int16_t length) {
    for (int16_t i = 0; i < length; ++i)
        if (dosname::forbiddenCharacter(name[i]) || name[i] == ' ') return false;
    return !dosname::isDevice(name, length);
}

}  // namespace

void normaliseDirectory(char* text) {
    if (text[0] == 0) {
        textCopy(text, "\\", directoryRoom);
        return;
    }
    cutTrailingBackslash(text);
}

bool directoryNameAllowed(const char* directory) {
    int16_t start = 0;
    for (int16_t i = 0;; ++i) {
        if (directory[i] != 0 && directory[i] != '\\') continue;
        if (!componentAllowed(directory + start, int16_t(i - start))) return false;
        if (directory[i] == 0) return true;
        start = int16_t(i + 1);
    }
}

// One level is made on the chosen drive; the root is never made and then
// the current drive stays as it is.
bool createDestination(int16_t driveLetter, const char* destDir) {
    if (isRoot(destDir)) return true;
    dos::selectDrive(static_cast<int16_t>(driveLetter - 'A'));
    if (!directoryNameAllowed(destDir)) return false;
    return dos::makeDirectory(destDir) == 0;
}

// destDir ends in a backslash, copyDir does not (the root stays "\"), and
// the start drive is current again so that the module files are found.
void makePathForms(char* destDir, char* copyDir, int16_t startDrive) {
    int16_t length = textLength(destDir);
    if (length == 0 || destDir[length - 1] != '\\') textAppendChar(destDir, '\\', directoryRoom);
    dos::selectDrive(startDrive);
    textCopy(copyDir, destDir, directoryRoom);
    cutTrailingBackslash(copyDir);
}

void enterDestination(int16_t driveLetter, const char* copyDir) {
    dos::selectDrive(static_cast<int16_t>(driveLetter - 'A'));
    dos::changeDirectory(copyDir);
}
