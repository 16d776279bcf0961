// The installer's services on real DOS: DOS handles for the standard output
// and error, the BIOS for the cursor and the screen, INT 21h AH=08h for keys
// (so that redirected input works), DOS file, drive and directory calls, and
// EXEC of the command interpreter.
#include "installer/platform/services.h"

#include "installer/platform/redirected_log.h"
#include "installer/platform/text_encoding.h"

#include "dos/runtime/dos_calls.h"
#include "dos/runtime/dos_files.h"
#include "dos/runtime/dos_process.h"
#include "dos/runtime/format.h"

namespace {

constexpr int16_t screenColumns = 80;
constexpr int16_t screenRows = 25;

// Whether the standard output goes to a file rather than to the console,
// and its layout there.
struct RedirectedOutput {
    bool known;
    bool toFile;
};
RedirectedOutput redirected = {false, false};
dos::text::RedirectedLog redirectedLog;

bool outputToFile() {
    if (!redirected.known) {
        redirected.toFile = !doscall::isDevice(doscall::standardOutput);
        redirected.known = true;
    }
    return redirected.toFile;
}

void writeFormatted(uint16_t handle, const char* format, va_list args) {
    char text[512];
    int16_t length = formatText(text, int16_t(sizeof text), format, args);
    if (length > int16_t(sizeof text) - 1) length = int16_t(sizeof text) - 1;
    doscall::writeText(handle, text, length);
    if (handle == doscall::standardOutput && outputToFile()) redirectedLog.wrote(text, length);
}

void cursorMoved(int16_t column, bool sameRow) {
    if (!outputToFile()) return;
    char layout[1 + screenColumns];
    const int16_t length = redirectedLog.moveTo(column, sameRow, layout, int16_t(sizeof layout));
    if (length > 0) doscall::writeText(doscall::standardOutput, layout, length);
}

struct CursorPosition {
    int16_t column;  // from 1
    int16_t row;     // from 1
};

CursorPosition readCursor() {
    DosRegisters r;
    r.ax = 0x0300;  // read cursor position, page 0
    int10(r);
    return {int16_t((r.dx & 0xFF) + 1), int16_t((r.dx >> 8) + 1)};
}

void setCursor(int16_t column, int16_t row) {
    DosRegisters r;
    r.ax = 0x0200;  // set cursor position, page 0
    r.dx = uint16_t((row - 1) << 8 | (column - 1));
    int10(r);
}

// The README, read in blocks; one text file is open at a time.
struct TextFile {
    uint16_t handle;
    bool open;
    bool ended;
    dos::text::Encoding encoding;
    int16_t peeked;  // a character read ahead, or noPeek
    char block[512];
    int16_t length;
    int16_t position;
};
TextFile textFile;
constexpr int16_t noPeek = -2;

// The next byte of the file's data, or -1 at its end.
int16_t nextRawByte() {
    TextFile& f = textFile;
    if (f.position == f.length) {
        f.length = int16_t(doscall::readFile(int16_t(f.handle), f.block, sizeof f.block));
        f.position = 0;
        if (f.length == 0) return -1;
    }
    return uint8_t(f.block[f.position++]);
}

// The next character of the text file, or -1 at the end of the data or at
// Ctrl-Z.
int16_t nextByte() {
    TextFile& f = textFile;
    if (f.peeked != noPeek) {
        const int16_t c = f.peeked;
        f.peeked = noPeek;
        return c;
    }
    if (f.ended) return -1;
    const int16_t c = dos::text::nextCharacter(f.encoding, nextRawByte);
    if (c < 0 || c == 0x1A) {  // Ctrl-Z ends a text file
        f.ended = true;
        return -1;
    }
    return c;
}

int16_t peekByte() {
    if (textFile.peeked == noPeek) textFile.peeked = nextByte();
    return textFile.peeked;
}

}  // namespace

namespace dos {

void clearScreen() {
    DosRegisters r;
    r.ax = 0x0600;  // scroll the whole window up: blank it
    r.bx = 0x0700;  // with attribute 07h
    r.cx = 0;
    r.dx = uint16_t((screenRows - 1) << 8 | (screenColumns - 1));
    int10(r);
    setCursor(1, 1);
    cursorMoved(1, false);
}

int16_t cursorRow() { return readCursor().row; }

void moveCursor(int16_t column, int16_t row) {
    if (column < 1 || column > screenColumns || row < 1 || row > screenRows) return;
    const int16_t fromRow = readCursor().row;
    setCursor(column, row);
    cursorMoved(column, row == fromRow);
}

void clearToLineEnd() {
    const CursorPosition at = readCursor();
    DosRegisters r;
    r.ax = 0x0900 | ' ';  // write blanks at the cursor; the cursor stays
    r.bx = 0x0007;
    r.cx = uint16_t(screenColumns - at.column + 1);
    int10(r);
}

void writeOut(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormatted(doscall::standardOutput, format, args);
    va_end(args);
}

void writeErr(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeFormatted(doscall::standardError, format, args);
    va_end(args);
}

void echoChar(char c) {
    DosRegisters r;
    r.ax = uint16_t(0x0E00 | uint8_t(c));  // teletype output, page 0
    int10(r);
}

int16_t readKey() {
    DosRegisters r;
    r.ax = 0x0800;  // character input without echo
    int21(r);
    return int16_t(r.ax & 0xFF);
}

bool canOpenFile(const char* name) {
    const int16_t handle = doscall::openFile(name);
    if (handle == doscall::noHandle) return false;
    doscall::closeFile(handle);
    return true;
}

int16_t openTextFile(const char* name) {
    if (textFile.open) return -1;
    const int16_t handle = doscall::openFile(name);
    if (handle == doscall::noHandle) return -1;
    textFile.handle = uint16_t(handle);
    textFile.open = true;
    textFile.ended = false;
    textFile.peeked = noPeek;
    textFile.position = 0;
    // A byte order mark at the start names UTF-16; any other first bytes
    // are text.
    textFile.length = int16_t(doscall::readFile(handle, textFile.block, sizeof textFile.block));
    textFile.encoding = textFile.length < 2
                            ? dos::text::Encoding::bytes
                            : dos::text::encodingOf(uint8_t(textFile.block[0]), uint8_t(textFile.block[1]));
    if (textFile.encoding != dos::text::Encoding::bytes) textFile.position = 2;
    return handle;
}

bool readTextLine(int16_t handle, char* buffer, int16_t room) {
    int16_t n = 0;
    if (!textFile.open || uint16_t(handle) != textFile.handle || room < 1) return true;
    while (n < room - 1) {
        int16_t c = nextByte();
        if (c < 0) break;
        if (c == '\r' && peekByte() == '\n') continue;  // CR LF reads as one line end
        buffer[n++] = char(c);
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    return textFile.ended;
}

void closeFile(int16_t handle) {
    if (!textFile.open || uint16_t(handle) != textFile.handle) return;
    doscall::closeFile(handle);
    textFile.open = false;
}

int16_t currentDrive() { return doscall::currentDrive(); }

void selectDrive(int16_t drive) { doscall::selectDrive(drive); }

bool queryDriveRemote(int16_t drive) { return doscall::isRemoteDrive(drive); }

void diskFree(int16_t drive, DiskFreeInfo& info) {
    const doscall::DiskSpace space = doscall::diskSpace(drive);
    info.sectorsPerCluster = space.sectorsPerCluster;
    info.availClusters = space.availableClusters;
    info.bytesPerSector = space.bytesPerSector;
}

int16_t makeDirectory(const char* path) { return doscall::makeDirectory(path); }

int16_t changeDirectory(const char* path) { return doscall::changeDirectory(path); }

int16_t runCommandLine(const char* text) {
    int16_t length = 0;
    while (text[length]) ++length;
    if (length > longestCommandLine) return 1;

    static char interpreter[128];
    if (!doscall::environmentValue("COMSPEC", interpreter, int16_t(sizeof interpreter))) return 1;

    // The command tail: its length, the switch character, "c", a blank, the
    // text and a carriage return.
    static char tail[1 + 3 + longestCommandLine + 1];
    tail[1] = doscall::switchCharacter();
    tail[2] = 'c';
    tail[3] = ' ';
    for (int16_t i = 0; i < length; ++i) tail[4 + i] = text[i];
    tail[0] = char(length + 3);
    tail[4 + length] = '\r';

    static uint8_t emptyFcb[16] = {0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    uint16_t segment;
    asm volatile("movw %%ds, %0" : "=r"(segment));
    static uint16_t block[7];
    block[0] = 0;  // the parent's environment
    block[1] = nearAddress(tail);
    block[2] = segment;
    block[3] = nearAddress(emptyFcb);
    block[4] = segment;
    block[5] = nearAddress(emptyFcb);
    block[6] = segment;
    if (!doscall::execProgram(interpreter, block)) return 1;
    // A command interpreter that passes the command's return code back
    // makes a failed command a failed run; DOSBox's shell always gives 0.
    return doscall::childReturnCode();
}

void exitProgram(int16_t code) { doscall::exitProgram(uint8_t(code & 0xFF)); }

}  // namespace dos
