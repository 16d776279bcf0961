// The installation dialogue from the marker-file check to the completion
// texts. Ordinary output goes to the standard output; every failure goes to
// the standard error stream, ends with the abort text and gives exit code 1.
#include "installer/installer.h"

InstallerState installer;

const char abortText[] = "Installation aborted.\n";

namespace {

constexpr int16_t exitDone = 0;
constexpr int16_t exitFailed = 1;
constexpr int16_t passConfirmed = -1;
constexpr int16_t passAgain = -2;
constexpr const char* defaultDirectory = "\\QIRAPLAY";
constexpr const char* ruleName = "-----------";

// The installer must be started where the distribution files are.
void checkMarkerFile() {
    if (dos::canOpenFile("QIRAMUSC.DSK")) return;
    dos::writeOut("Unable to locate file 'QIRAMUSC.DSK'.\n\n");
    dos::writeOut("This file is located with the other QIRA Music System\n");
    dos::writeOut("distribution files.\n\n");
    dos::writeOut("This error may be caused by you executing the INSTALL program\n");
    dos::writeOut("with a command similar to:  A:INSTALL\n\n");
    dos::writeOut("Be sure to change to the drive & directory where INSTALL.EXE is\n");
    dos::writeOut("located and simply type:  INSTALL\n\n");
    dos::exitProgram(exitDone);
}

// One question per module; the answer replaces "(y/n)? " under the
// Install? heading.
void askModules() {
    dos::writeOut("Select which modules you want to install:\n\n");
    dos::writeOut("%-50s   Size   Install?\n", "Description");
    dos::writeOut("%-50s   ----   --------\n", ruleName);
    for (int16_t i = 0; i < moduleCount; ++i) {
        ModuleEntry& row = moduleTable[i];
        dos::writeOut("%-50s   %3ldk    (y/n)? ", row.description, (long)kilobytesShown(row.size));
        row.answer = waitYesNo();
        dos::writeOut("\b\b\b\b\b\b\b");
        dos::writeOut("%s", row.answer == 'Y' ? "Yes" : "No ");
        dos::writeOut("   \n");
        if (row.answer == 'Y') installer.totalBytes += row.size;
    }
    dos::writeOut("%-50s   ----   --------\n", ruleName);
}

// The confirmation, and the abort question after an N to it.
enum Confirmation : int16_t { confirmInstall, confirmAgain, confirmAbort };

Confirmation confirmDestination() {
    clearLine();
    dos::writeOut("Install to %c:%s ? ", installer.destDrive, installer.destDir);
    if (waitYesNo() == 'Y') return confirmInstall;
    clearLine();
    dos::writeOut("Abort installation? ");
    int16_t answer = waitYesNo();
    clearLine();
    return answer == 'Y' ? confirmAbort : confirmAgain;
}

// One pass from the drive scan to the confirmation: passConfirmed,
// passAgain or the exit code the dialogue ends with.
int16_t runPass() {
    installer.totalBytes = 0;
    scanDrives();
    installer.startDrive = dos::currentDrive();

    drawTitle();
    dos::writeOut("View README file (y/n)? ");
    if (waitYesNo() == 'Y') showReadme();

    drawTitle();
    if (installer.driveCount == 0) {
        dos::writeOut("No drives available to install to.\n\n");
        return exitDone;
    }

    askModules();
    if (installer.totalBytes == 0) {
        dos::writeErr("No modules selected.\n%s\n", abortText);
        return exitFailed;
    }
    dos::writeOut("%53s%ldk\n", "", (long)kilobytesShown(installer.totalBytes));
    dos::writeOut("\n");

    printDriveList(installer.driveAvailable);
    dos::writeOut("Which drive to install to? ");
    int16_t letter = readDriveLetter(installer.driveAvailable);
    if (letter == keyEscape) {
        dos::writeOut("\n\n%s\n", abortText);
        return exitDone;
    }
    dos::writeOut("%c\n", letter);
    installer.destDrive = letter;

    switch (checkFreeSpace(installer.destDrive, installer.totalBytes)) {
        case spaceUnknown:
            dos::writeErr("Unable to check free disk space.\n%s\n", abortText);
            return exitFailed;
        case spaceShort:
            dos::writeErr("Not enough disk space on destination drive.\n%s\n", abortText);
            return exitFailed;
        case spaceEnough:
            break;
    }

    dos::writeOut("Which directory to install to? ");
    textCopy(installer.destDir, defaultDirectory, directoryRoom);
    editLine(installer.destDir, directoryMax, lineFilter | lineUpper | lineEchoConverted);
    normaliseDirectory(installer.destDir);

    switch (confirmDestination()) {
        case confirmInstall:
            return passConfirmed;
        case confirmAbort:
            dos::writeErr("%s\n", abortText);
            return exitFailed;
        case confirmAgain:
            break;
    }
    return passAgain;
}

// Creates the directory and runs one command per chosen module.
int16_t install() {
    showInstallHeader(installer.destDrive, installer.destDir);
    if (!createDestination(installer.destDrive, installer.destDir)) {
        dos::writeErr("\nUnable to create directory '%s'.\n%s\n", installer.destDir, abortText);
        return exitFailed;
    }
    makePathForms(installer.destDir, installer.copyDir, installer.startDrive);

    for (int16_t i = 0; i < moduleCount; ++i) {
        const ModuleEntry& row = moduleTable[i];
        if (row.answer != 'Y') continue;
        showInstallHeader(installer.destDrive, installer.destDir);
        dos::writeOut("Installing %s...\n\n", row.description);
        buildInstallCommand(row, installer.destDrive, installer.destDir, installer.copyDir, installer.commandLine,
                            commandRoom);
        if (dos::runCommandLine(installer.commandLine) != 0) {
            dos::writeErr("Error executing '%s'.\n%s\n", installer.commandLine, abortText);
            return exitFailed;
        }
    }
    return exitDone;
}

void showCompletion() {
    drawTitle();
    dos::writeOut("Installation complete.\n\n");
    enterDestination(installer.destDrive, installer.copyDir);
    if (moduleTable[1].answer == 'Y') dos::writeOut("Documentation contained in file QIRAMUSC.DOC\n\n");
    if (moduleTable[0].answer == 'Y') dos::writeOut("Type:  QIRAPLAY.EXE <ENTER>\nto start QIRA Music System.\n\n");
}

}  // namespace

int16_t runInstaller() {
    installer.completed = false;
    checkMarkerFile();
    int16_t ending = passAgain;
    while (ending == passAgain) ending = runPass();
    if (ending != passConfirmed) return ending;
    ending = install();
    if (ending != exitDone) return ending;
    showCompletion();
    installer.completed = true;
    return exitDone;
}
