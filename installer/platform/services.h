// The console and DOS services as the installer sees them.
//
// Two implementations stand behind these calls: POSIX services for the host
// build (installer/platform/posix/) and real DOS for INSTALL.EXE
// (installer/platform/dos/). Rows and columns count from 1 at the top left
// of an 80-column text screen of at least 24 rows.
#pragma once

#include <stdarg.h>
#include <stdint.h>

struct DiskFreeInfo {
    uint16_t availClusters;
    uint16_t bytesPerSector;
    uint16_t sectorsPerCluster;  // 0xFFFF: the query failed
};

namespace dos {

// Console.
void clearScreen();
int16_t cursorRow();
void moveCursor(int16_t column, int16_t row);  // off the screen: ignored
void clearToLineEnd();
// Formatted text at the cursor: %s, %-50s, %53s, %c, %3ld and %ld. A line
// end moves to column 1 of the next row, scrolling at the bottom; a backspace
// moves one column left and erases nothing.
void writeOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
void writeErr(const char* format, ...) __attribute__((format(printf, 1, 2)));
void echoChar(char c);
// One key, no echo, 0 to 255; an extended key gives 0 and then, at the next
// call, its scan code.
int16_t readKey();

// Files in the current directory of the current drive.
bool canOpenFile(const char* name);
int16_t openTextFile(const char* name);  // a handle, or -1
// Up to room - 1 characters, stopping after a line end (CR LF reads as one
// line end), NUL-terminated. Returns true when this read met the end of the
// file (the end of the data or a Ctrl-Z); the text it delivered is then the
// file's unterminated tail.
bool readTextLine(int16_t handle, char* buffer, int16_t room);
void closeFile(int16_t handle);

// Drives and directories.
int16_t currentDrive();                            // 0 = A
void selectDrive(int16_t drive);                   // 0 = A
bool queryDriveRemote(int16_t drive);              // 1 = A; IOCTL 4409h succeeded
void diskFree(int16_t drive, DiskFreeInfo& info);  // 1 = A
int16_t makeDirectory(const char* path);           // 0 on success
int16_t changeDirectory(const char* path);         // 0 on success

// The longest text runCommandLine passes on: a DOS command tail is a count
// byte and at most 127 bytes, of which the switch character, "c", a blank
// and the closing carriage return take four.
constexpr int16_t longestCommandLine = 123;

// Runs COMSPEC with "/c", a blank and the text, and waits: non-zero when
// the interpreter could not be started, the text is longer than
// longestCommandLine, or the interpreter passed back a command's non-zero
// return code, else 0. An interpreter that always returns 0 (DOSBox's own
// shell) makes every command that ran count as done.
int16_t runCommandLine(const char* text);

[[noreturn]] void exitProgram(int16_t code);

}  // namespace dos
