// DOS's file, directory and drive services.
#include "dos/runtime/dos_calls.h"
#include "dos/runtime/dos_files.h"

namespace doscall {

namespace {

// A call on a path in DX: 0, or DOS's error code.
int16_t pathCall(uint16_t function, const char* path) {
    DosRegisters r;
    r.ax = function;
    r.dx = nearAddress(path);
    int21(r);
    return r.carry ? int16_t(r.ax ? r.ax : 1) : 0;
}

int16_t handleOf(const DosRegisters& r) { return r.carry ? noHandle : int16_t(r.ax); }

}  // namespace

int16_t openFile(const char* path) {
    DosRegisters r;
    r.ax = 0x3D00;  // open, read access
    r.dx = nearAddress(path);
    int21(r);
    return handleOf(r);
}

int16_t createFile(const char* path) {
    DosRegisters r;
    r.ax = 0x3C00;  // create or truncate
    r.cx = 0;       // normal attributes
    r.dx = nearAddress(path);
    int21(r);
    return handleOf(r);
}

void closeFile(int16_t handle) {
    DosRegisters r;
    r.ax = 0x3E00;  // close handle
    r.bx = uint16_t(handle);
    int21(r);
}

uint16_t readFile(int16_t handle, void* into, uint16_t count) {
    DosRegisters r;
    r.ax = 0x3F00;  // read from handle
    r.bx = uint16_t(handle);
    r.cx = count;
    r.dx = nearAddress(into);
    int21(r);
    return r.carry ? 0 : r.ax;
}

uint16_t writeFile(int16_t handle, const void* from, uint16_t count) {
    DosRegisters r;
    r.ax = 0x4000;  // write to handle
    r.bx = uint16_t(handle);
    r.cx = count;
    r.dx = nearAddress(from);
    int21(r);
    return r.carry ? 0 : r.ax;
}

uint32_t seekFile(int16_t handle, uint32_t offset, uint8_t origin) {
    DosRegisters r;
    r.ax = uint16_t(0x4200 | origin);  // move file pointer
    r.bx = uint16_t(handle);
    r.cx = uint16_t(offset >> 16);
    r.dx = uint16_t(offset);
    int21(r);
    return r.carry ? 0xFFFFFFFF : uint32_t(r.dx) << 16 | r.ax;
}

bool deleteFile(const char* path) { return pathCall(0x4100, path) == 0; }  // delete file

bool renameFile(const char* from, const char* to) {
    DosRegisters r;
    r.ax = 0x5600;  // rename: DS:DX the old name, ES:DI the new
    r.dx = nearAddress(from);
    r.di = nearAddress(to);
    int21(r);
    return !r.carry;
}

int16_t fileAttributes(const char* path) {
    DosRegisters r;
    r.ax = 0x4300;  // get file attributes
    r.dx = nearAddress(path);
    int21(r);
    return r.carry ? int16_t(-1) : int16_t(r.cx & 0xFF);
}

int16_t makeDirectory(const char* path) { return pathCall(0x3900, path); }    // make directory
int16_t removeDirectory(const char* path) { return pathCall(0x3A00, path); }  // remove directory
int16_t changeDirectory(const char* path) { return pathCall(0x3B00, path); }  // change directory

int16_t currentDrive() {
    DosRegisters r;
    r.ax = 0x1900;  // get current drive
    int21(r);
    return int16_t(r.ax & 0xFF);
}

void selectDrive(int16_t drive) {
    DosRegisters r;
    r.ax = 0x0E00;  // select drive
    r.dx = uint16_t(drive);
    int21(r);
}

bool isRemoteDrive(int16_t drive) {
    DosRegisters r;
    r.ax = 0x4409;  // IOCTL: is the drive remote?
    r.bx = uint16_t(drive);
    int21(r);
    return !r.carry;
}

bool isDevice(uint16_t handle) {
    DosRegisters r;
    r.ax = 0x4400;  // IOCTL: get device information
    r.bx = handle;
    int21(r);
    return !r.carry && (r.dx & 0x80) != 0;  // bit 7: a character device
}

DiskSpace diskSpace(int16_t drive) {
    DosRegisters r;
    r.ax = 0x3600;  // get free disk space
    r.dx = uint16_t(drive);
    int21(r);
    return {r.ax, r.bx, r.cx};
}

void writeText(uint16_t handle, const char* text, int16_t length) {
    char chunk[128];
    int16_t used = 0;
    auto flush = [&] {
        if (used) writeFile(int16_t(handle), chunk, uint16_t(used));
        used = 0;
    };
    for (int16_t i = 0; i < length; ++i) {
        if (used > int16_t(sizeof chunk) - 2) flush();
        if (text[i] == '\n') chunk[used++] = '\r';
        chunk[used++] = text[i];
    }
    flush();
}

}  // namespace doscall
