#include "tests/installer/scripted_machine.h"

#include <cstdarg>
#include <cstdio>

#include "installer/installer.h"

FakeServices* machine = nullptr;

FakeServices::FakeServices() {
    for (int d = 1; d <= 26; ++d) space[d].sectorsPerCluster = 0xFFFF;
    for (int d = 1; d <= 26; ++d) directory[d].assign(1, '\\');
}

void FakeServices::put(char c) {
    std::string terminal;
    screen.put(static_cast<unsigned char>(c), terminal);
}

void FakeServices::write(const std::string& text) {
    for (char c : text) put(c);
}

std::vector<std::string> FakeServices::shownRows() const {
    std::vector<std::string> shown;
    for (int r = 1; r <= screen.rows(); ++r) shown.push_back(rowText(r));
    while (!shown.empty() && shown.back().empty()) shown.pop_back();
    return shown;
}

std::string FakeServices::resolve(const std::string& path) const {
    std::string drive(1, char('A' + current));
    std::string full = path;
    if (full.empty() || full[0] != '\\') {
        std::string base = directory.at(current + 1);
        full = (base == "\\" ? "\\" : base + "\\") + full;
    }
    return drive + ":" + full;
}

MachineFixture::MachineFixture() {
    machine = &m;
    for (auto& row : moduleTable) row.answer = 'N';
}

MachineFixture::~MachineFixture() { machine = nullptr; }

int runWholeInstaller() {
    try {
        return runInstaller();
    } catch (const ProgramExit& e) {
        return e.code;
    }
}

void addKeys(const std::string& typed) {
    for (unsigned char c : typed) machine->keys.push_back(c);
}

namespace {

std::string formatted(const char* format, va_list args) {
    char buffer[1024];
    vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

}  // namespace

namespace dos {

void clearScreen() { machine->screen.clear(); }

int16_t cursorRow() { return int16_t(machine->row()); }

void moveCursor(int16_t column, int16_t row) { machine->screen.move(column, row); }

void clearToLineEnd() { machine->screen.clearToLineEnd(); }

void writeOut(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatted(format, args);
    va_end(args);
    machine->out += text;
    machine->write(text);
}

void writeErr(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatted(format, args);
    va_end(args);
    machine->err += text;
    machine->write(text);
}

void echoChar(char c) { machine->put(c); }

int16_t readKey() {
    if (machine->recordKeyMoments) machine->atKey.push_back({machine->shownRows(), machine->row(), machine->column()});
    if (machine->keys.empty()) throw KeysExhausted{};
    int key = machine->keys.front();
    machine->keys.pop_front();
    ++machine->keysRead;
    return int16_t(key);
}

bool canOpenFile(const char* name) { return machine->files.count(name) != 0; }

int16_t openTextFile(const char* name) {
    auto file = machine->files.find(name);
    if (file == machine->files.end()) return -1;
    int handle = machine->nextHandle++;
    machine->open[handle] = {file->second, 0};
    return int16_t(handle);
}

// Text mode: CR LF reads as LF, Ctrl-Z ends the data.
bool readTextLine(int16_t handle, char* buffer, int16_t room) {
    auto& file = machine->open.at(handle);
    int length = 0;
    while (length < room - 1) {
        if (file.position >= file.data.size() || file.data[file.position] == 0x1A) {
            buffer[length] = 0;
            return true;
        }
        char c = file.data[file.position++];
        if (c == '\r' && file.position < file.data.size() && file.data[file.position] == '\n') continue;
        buffer[length++] = c;
        if (c == '\n') break;
    }
    buffer[length] = 0;
    return false;
}

void closeFile(int16_t handle) { machine->open.erase(handle); }

int16_t currentDrive() { return int16_t(machine->current); }

void selectDrive(int16_t drive) {
    machine->events.push_back(std::string("select ") + char('A' + drive));
    if (drive >= 0 && drive < 26) machine->current = drive;
}

bool queryDriveRemote(int16_t drive) {
    ++machine->driveQueries;
    return drive >= 1 && drive <= 26 && machine->driveExists[drive];
}

void diskFree(int16_t drive, DiskFreeInfo& info) { info = machine->space[drive]; }

int16_t makeDirectory(const char* path) {
    std::string full = machine->resolve(path);
    machine->events.push_back("mkdir " + full);
    machine->screenAtMkdir = machine->rowText(1);
    std::string parent = full.substr(0, full.rfind('\\'));
    bool parentThere = parent.size() == 2 || machine->existing.count(parent) != 0;
    if (!parentThere || machine->existing.count(full) != 0) return 5;
    machine->existing.insert(full);
    return 0;
}

int16_t changeDirectory(const char* path) {
    std::string full = machine->resolve(path);
    machine->events.push_back("chdir " + full);
    std::string inDrive = full.substr(2);
    if (inDrive != "\\" && machine->existing.count(full) == 0) return 3;
    machine->directory[machine->current + 1] = inDrive;
    return 0;
}

int16_t runCommandLine(const char* text) {
    size_t index = machine->commands.size();
    machine->commands.push_back(text);
    machine->events.push_back(std::string("run ") + char('A' + machine->current) + " " + text);
    machine->screenAtCommand.push_back(machine->rowText(1));
    return int16_t(index < machine->commandResults.size() ? machine->commandResults[index] : 0);
}

void exitProgram(int16_t code) { throw ProgramExit{code}; }

}  // namespace dos
