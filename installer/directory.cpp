// The destination directory: the typed text made into a path, created on
// the chosen drive, turned into its two command forms and entered at the
// end.
#include "installer/installer.h"

namespace {

bool isRoot(const char* directory) { return textEqual(directory, "\\"); }

void cutTrailingBackslash(char* directory) {
    int16_t length = textLength(directory);
    if (!isRoot(directory) && length > 0 && directory[length - 1] == '\\') directory[length - 1] = 0;
}

// Characters DOS refuses in file and directory names. The directory becomes
// part of the install command lines, so none of these (a redirection, a
// pipe, a blank that would split the argument) may pass.
bool forbiddenInName(char c) {
    const char* forbidden = "\"*+,/:;<=>?[]| ";
    if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
    for (const char* f = forbidden; *f != 0; ++f)
        if (*f == c) return true;
    return false;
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
    for (const char* c = directory; *c != 0; ++c)
        if (forbiddenInName(*c)) return false;
    return true;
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
