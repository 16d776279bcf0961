// The installer of the QIRA Music System distribution disk: its module
// table, the working variables of one run and every operation of the
// dialogue. Freestanding: the machine is reached only through
// platform/services.h.
#pragma once

#include <stdint.h>

#include "installer/platform/services.h"

// Module table.

enum ModuleKind : int16_t {
    plainFile = 0,      // copied to the destination
    moduleProgram = 1,  // run with the destination as its only argument
};

struct ModuleEntry {
    int16_t kind;             // 1 moduleProgram, every other value plainFile
    int32_t size;             // bytes once installed
    char fileName[13];        // 8.3 name, NUL-filled
    const char* description;  // question line and "Installing" line
    int16_t answer;           // 'Y' or 'N'
};

constexpr int16_t moduleCount = 5;
extern ModuleEntry moduleTable[moduleCount];

// Limits and sizes of the working texts.
constexpr int16_t directoryMax = 50;                 // typed characters
constexpr int16_t directoryRoom = directoryMax + 2;  // + backslash + NUL
constexpr int16_t commandRoom = 128;
constexpr int16_t readmePieceRoom = 80;  // 79 characters + NUL
constexpr int16_t screenColumns = 80;
constexpr int16_t pageRow = 24;    // the row of the page prompt
constexpr int16_t keyEscape = 27;  // the key code of Esc

// Working variables of one run.
struct InstallerState {
    uint8_t driveAvailable[27];  // 1 = A .. 26 = Z; entry 0 unused
    int16_t driveCount;
    int16_t startDrive;  // 0 = A
    int16_t destDrive;   // 'A' .. 'Z'
    int32_t totalBytes;
    int32_t freeBytes;
    char destDir[directoryRoom];
    char copyDir[directoryRoom];
    char commandLine[commandRoom];
    bool completed;  // every chosen module installed, the completion texts shown
};
extern InstallerState installer;

extern const char abortText[];  // "Installation aborted.\n"

// Dialogue.
int16_t runInstaller();  // the exit code; a missing marker file exits at once

// Module sizes and commands.
int32_t kilobytesShown(int32_t bytes);
void buildInstallCommand(const ModuleEntry& row, int16_t driveLetter, const char* destDir, const char* copyDir,
                         char* commandLine, int16_t room);

// Console prompts.
void clearLine();
void printCentred(const char* text);
int16_t pressAnyKey();
int16_t readKeyUpper();
int16_t waitYesNo();
void drawTitle();
void showInstallHeader(int16_t driveLetter, const char* directory);

// Line editor.
enum LineFlags : uint16_t {
    lineMustFill = 0x01,  // Enter only on an empty or a full text
    lineNotEmpty = 0x02,  // Enter ignored on an empty text
    lineFilter = 0x04,    // refuse codes below 32 and ':'; enables the bits below
    lineUpper = 0x20,
    lineLower = 0x40,
    lineCapitalise = 0x80,      // upper case at the start and after a blank
    lineEchoConverted = 0x100,  // echo the stored character, not the typed one
};
int16_t editLine(char* text, int16_t maxLength, uint16_t flags);

// README pager.
void showReadme();

// Drives, free space and the destination directory.
enum SpaceCheck : int16_t {
    spaceEnough,
    spaceShort,
    spaceUnknown,  // the free-space query failed
};
bool probeDrive(int16_t drive);  // 1 = A
int16_t scanDrives();
void printDriveList(const uint8_t* driveAvailable);
int16_t readDriveLetter(const uint8_t* driveAvailable);
SpaceCheck checkFreeSpace(int16_t driveLetter, int32_t totalBytes);
void normaliseDirectory(char* text);
bool directoryNameAllowed(const char* directory);
bool createDestination(int16_t driveLetter, const char* destDir);
void makePathForms(char* destDir, char* copyDir, int16_t startDrive);
void enterDestination(int16_t driveLetter, const char* copyDir);

// Small text helpers.
int16_t textLength(const char* text);
bool textEqual(const char* a, const char* b);
void textCopy(char* to, const char* from, int16_t room);
void textAppend(char* to, const char* from, int16_t room);
void textAppendChar(char* to, char c, int16_t room);
