// The installer's services on Linux, common to the terminal and the
// scripted machine.
#include "installer/platform/posix/posix_machine.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sys/stat.h>

#include "host/drives/dos_free_space.h"
#include "installer/platform/posix/vt_sequences.h"

namespace dos::posix {

namespace {

// Carries out the installer's screen, file, drive and command calls over a screen model, a drive
// map and a table of open files. Key input, terminal output, starting commands and exit are left
// to virtual hooks. Screen calls change the model first and then send the matching sequence or
// text, so that model and terminal stay in step. DOS names pass through the drive map before the
// host sees them. The machine constructed last is the one that active() returns.
Machine* activeMachine = nullptr;

char driveLetter(int16_t drive) { return char('A' + drive); }  // 0 = A

}  // namespace

Machine::Machine(DriveMap drives, int16_t rows) : screen_(rows), drives_(std::move(drives)) { activeMachine = this; }

Machine::~Machine() {
    // An older machine that is destroyed late must not unregister the newer one that replaced it.
    if (activeMachine == this) activeMachine = nullptr;
}

Machine* Machine::active() { return activeMachine; }

void Machine::clearScreen() {
    screen_.clear();
    control(vt::clearScreen);
    cursorMoved(1, false);
}

void Machine::moveCursor(int16_t column, int16_t row) {
    // Read before the move, since afterwards the row comparison would always come out equal. A
    // position off the screen is refused by the model, and the terminal is then sent nothing.
    const int16_t fromRow = screen_.row();
    if (!screen_.move(column, row)) return;
    control(vt::moveCursor(column, row));
    cursorMoved(column, row == fromRow);
}

void Machine::clearToLineEnd() {
    screen_.clearToLineEnd();
    control(vt::clearToLineEnd);
}

void Machine::write(Stream stream, std::string_view text) {
    // Text that does not show on the screen leaves the model's cursor alone, so both forms passed
    // on are the raw text. Otherwise they can differ: a raw "\n" becomes "\r\n" for the screen.
    if (!reachesScreen(stream)) {
        emit(stream, text, text);
        return;
    }
    std::string shown;
    for (const char c : text) screen_.put(static_cast<unsigned char>(c), shown);
    emit(stream, text, shown);
}

void Machine::echo(char c) { write(Stream::out, std::string_view(&c, 1)); }

int16_t Machine::readKey() {
    const int key = nextKey();
    if (key < 0) inputEnded();
    return int16_t(key);
}

void Machine::inputEnded() {
    // The message starts on a line of its own, with no blank line added when the cursor is already
    // at column 1.
    if (screen_.column() != 1) write(Stream::err, "\n");
    write(Stream::err, "Installation aborted.\n");
    finish(1);
    std::abort();  // finish does not come back
}

bool Machine::canOpenFile(const char* name) const {
    const auto path = drives_.resolve(name);
    if (!path) return false;
    struct stat info {};
    // On Linux fopen can open a directory for reading, and can block on a FIFO, so only a regular
    // file gets as far as the open.
    if (::stat(path->host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::FILE* file = std::fopen(path->host.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

int16_t Machine::openTextFile(const char* name) {
    if (!canOpenFile(name)) return -1;
    TextFile text;
    text.file.reset(std::fopen(drives_.resolve(name)->host.c_str(), "rb"));
    if (!text.file) return -1;
    // A byte order mark at the start names UTF-16; any other first bytes
    // are text.
    std::FILE* file = text.file.get();
    const int first = std::fgetc(file);
    const int second = first == EOF ? EOF : std::fgetc(file);
    text.encoding = text::encodingOf(int16_t(first), int16_t(second));
    // For plain bytes the two characters just probed are text and must be read again. In the other
    // encodings reading goes on at offset 2, behind the mark.
    if (text.encoding == text::Encoding::bytes) std::rewind(file);
    // Handles count upwards and closing one does not free its number: after 5 is closed, the next
    // file gets 6.
    const int16_t handle = nextHandle_++;
    files_.emplace(handle, std::move(text));
    return handle;
}

// The next character of a text file, or -1 at the end of the data or at
// Ctrl-Z.
int Machine::nextFileByte(TextFile& text) {
    if (text.peeked != TextFile::noPeek) return std::exchange(text.peeked, TextFile::noPeek);
    // The end is remembered because data may follow a Ctrl-Z; without the flag the next call would
    // read on past it.
    if (text.ended) return -1;
    std::FILE* file = text.file.get();
    const int c = text::nextCharacter(text.encoding, [file] { return std::fgetc(file); });
    if (c < 0 || c == 0x1A) {
        text.ended = true;
        return -1;
    }
    return c;
}

// Returns true once the end has been met, which can be together with a last line: "ab\r\ncd" gives
// "ab\n" and false, then "cd" and true. An overlong line comes in pieces: with room for 4,
// "abcdef\n" gives "abc", "def" and "\n". An unknown handle reads as ended and leaves the buffer
// untouched.
bool Machine::readTextLine(int16_t handle, char* buffer, int16_t room) {
    const auto found = files_.find(handle);
    if (found == files_.end() || room < 1) return true;
    TextFile& text = found->second;
    int16_t n = 0;
    while (n < room - 1) {
        const int c = nextFileByte(text);
        if (c < 0) break;
        if (c == '\r') {  // CR LF reads as one line end
            // Before an LF the CR is dropped, and the next round takes the LF from `peeked`. A
            // lone CR is stored as it is, and the character behind it waits there, even across
            // calls.
            text.peeked = nextFileByte(text);
            if (text.peeked == '\n') continue;
        }
        buffer[n++] = char(c);
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    return text.ended;
}

void Machine::closeFile(int16_t handle) { files_.erase(handle); }

int16_t Machine::currentDrive() const { return int16_t(drives_.currentDrive() - 'A'); }

void Machine::selectDrive(int16_t drive) {
    // Drives count from 0 = A here and in currentDrive, but from 1 = A in queryDriveRemote and
    // diskFree.
    if (drive >= 0 && drive < 26 && drives_.selectDrive(driveLetter(drive))) directoryChanged();
}

bool Machine::queryDriveRemote(int16_t drive) const {
    // 0 is not taken as the current drive here, unlike in diskFree. The answer is whether the
    // drive is mapped to a folder that exists now.
    if (drive < 1 || drive > 26 || !drives_.mapped(driveLetter(drive - 1))) return false;
    struct stat info {};
    return ::stat(drives_.folder(driveLetter(drive - 1)).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Expects a mapped drive from 1 to 26; diskFree checks that before it calls.
DiskFreeInfo Machine::freeSpace(int16_t drive) const {
    const DosFreeSpace space = dosFreeSpace(drives_.folder(driveLetter(drive - 1)));
    return {space.availClusters, space.bytesPerSector, space.sectorsPerCluster};
}

void Machine::diskFree(int16_t drive, DiskFreeInfo& info) {
    if (drive == 0) drive = int16_t(currentDrive() + 1);  // 0 names the current drive
    info = drive >= 1 && drive <= 26 && drives_.mapped(driveLetter(drive - 1))
               ? freeSpace(drive)
               : DiskFreeInfo{invalidDrive.availClusters, invalidDrive.bytesPerSector, invalidDrive.sectorsPerCluster};
}

int16_t Machine::makeDirectory(const char* path) {
    // Cleared first so that an errno left by an earlier call is not taken for this one's, and
    // saved right after the call before anything else can change it.
    errno = 0;
    const int16_t result = drives_.makeDirectory(path);
    const int reason = errno;  // the host's, when it refused the folder
    refusedFolder_.reset();
    if (result == 0) return 0;
    // DOS's own rules (a forbidden character, a name ending in a backslash,
    // a missing parent) need no word about the host; a folder that exists,
    // or one the host would not make, does.
    const auto resolved = drives_.resolve(path);
    if (!resolved || resolved->components.empty() || std::string_view(path).ends_with('\\')) return result;
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // something in the way.
    const auto type = std::filesystem::symlink_status(resolved->host, error).type();
    RefusedFolder refused{.dosPath = std::string(1, resolved->drive) + ":", .host = resolved->host};
    // The path is rebuilt in full from the resolved parts: drive C with QIRA and SONGS gives
    // C:\QIRA\SONGS, even if the caller passed a relative path.
    for (const auto& component : resolved->components) refused.dosPath += "\\" + component;
    if (type == std::filesystem::file_type::directory) {
        refused.existing = RefusedFolder::folder;
    } else if (type != std::filesystem::file_type::not_found) {
        refused.existing = RefusedFolder::notAFolder;
    } else if (std::filesystem::is_directory(resolved->host.parent_path(), error) && reason != 0) {
        refused.reason = reason;
    } else {
        return result;
    }
    refusedFolder_ = std::move(refused);
    return result;
}

int16_t Machine::changeDirectory(const char* path) {
    const int16_t result = drives_.changeDirectory(path);
    if (result == 0) directoryChanged();
    return result;
}

CommandContext Machine::commandContext(std::string_view commandLine) const {
    return {std::string(commandLine), drives_.folders(), drives_.currentDrive(), drives_.currentDirectories(),
            drives_.currentFolder()};
}

int16_t Machine::runCommandLine(const char* text) {
    // An overlong line is refused before anything starts, with the same status 1 that
    // runInterpreter gives when it cannot start the interpreter.
    if (std::strlen(text) > std::size_t(longestCommandLine)) return 1;
    return runCommand(commandContext(text));
}

void Machine::exitProgram(int16_t code) {
    finish(code);
    std::abort();  // finish does not come back
}

}  // namespace dos::posix
