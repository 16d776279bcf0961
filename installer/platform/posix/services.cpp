// The installer's DOS and console services, handed to the active machine.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "installer/platform/services.h"
#include "installer/platform/posix/posix_machine.h"

namespace {

using dos::posix::Machine;
using dos::posix::Stream;

Machine& machine() {
    Machine* active = Machine::active();
    if (!active) {
        std::fputs("installer services used without a machine\n", stderr);
        std::abort();
    }
    return *active;
}

// The host's formatter covers %s, %-50s, %53s, %c, %3ld and %ld.
std::string format(const char* text, va_list args) {
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, text, again);
    va_end(again);
    if (length <= 0) return {};
    std::string formatted(std::size_t(length) + 1, '\0');
    std::vsnprintf(formatted.data(), formatted.size(), text, args);
    formatted.resize(std::size_t(length));
    return formatted;
}

}  // namespace

namespace dos {

void clearScreen() { machine().clearScreen(); }
int16_t cursorRow() { return machine().screen().row(); }
void moveCursor(int16_t column, int16_t row) { machine().moveCursor(column, row); }
void clearToLineEnd() { machine().clearToLineEnd(); }

void writeOut(const char* text, ...) {
    va_list args;
    va_start(args, text);
    const std::string formatted = format(text, args);
    va_end(args);
    machine().write(Stream::out, formatted);
}

void writeErr(const char* text, ...) {
    va_list args;
    va_start(args, text);
    const std::string formatted = format(text, args);
    va_end(args);
    machine().write(Stream::err, formatted);
}

void echoChar(char c) { machine().echo(c); }
int16_t readKey() { return machine().readKey(); }

bool canOpenFile(const char* name) { return machine().canOpenFile(name); }
int16_t openTextFile(const char* name) { return machine().openTextFile(name); }
bool readTextLine(int16_t handle, char* buffer, int16_t room) { return machine().readTextLine(handle, buffer, room); }
void closeFile(int16_t handle) { machine().closeFile(handle); }

int16_t currentDrive() { return machine().currentDrive(); }
void selectDrive(int16_t drive) { machine().selectDrive(drive); }
bool queryDriveRemote(int16_t drive) { return machine().queryDriveRemote(drive); }
void diskFree(int16_t drive, DiskFreeInfo& info) { machine().diskFree(drive, info); }
int16_t makeDirectory(const char* path) { return machine().makeDirectory(path); }
int16_t changeDirectory(const char* path) { return machine().changeDirectory(path); }
int16_t runCommandLine(const char* text) { return machine().runCommandLine(text); }
void exitProgram(int16_t code) { machine().exitProgram(code); }

}  // namespace dos
