// The five modules of the package, their size figures and the command line
// that installs each of them.
#include "installer/installer.h"

ModuleEntry moduleTable[moduleCount] = {
    {moduleProgram, 297000, "QIRAMUSC.EXE", "QIRA Music System program/drivers", 'N'},
    {moduleProgram, 120000, "QIRADOCS.EXE", "QIRA Music System Documentation", 'N'},
    {plainFile, 11000, "README", "README file", 'N'},
    {moduleProgram, 50000, "SAMPLES.EXE", "Sample music/song files", 'N'},
    {moduleProgram, 183000, "KAVLINPG.EXE", "Kavlin .ROL Song File Player", 'N'},
};

// One more than the whole kilobytes, also for an exact multiple of 1024.
int32_t kilobytesShown(int32_t bytes) { return bytes / 1024 + 1; }

// A module program gets the destination with its trailing backslash
// ("QIRAMUSC.EXE C:\QIRAPLAY\"); a plain file is copied to the directory
// without it, the copy's report sent to the nul device.
void buildInstallCommand(const ModuleEntry& row, int16_t driveLetter, const char* destDir, const char* copyDir,
                         char* commandLine, int16_t room) {
    char drive[3] = {static_cast<char>(driveLetter), ':', 0};
    textCopy(commandLine, "", room);
    if (row.kind != moduleProgram) textAppend(commandLine, "copy ", room);
    textAppend(commandLine, row.fileName, room);
    textAppend(commandLine, " ", room);
    textAppend(commandLine, drive, room);
    if (row.kind == moduleProgram) {
        textAppend(commandLine, destDir, room);
    } else {
        textAppend(commandLine, copyDir, room);
        textAppend(commandLine, " >nul", room);
    }
}
