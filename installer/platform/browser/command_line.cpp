#include "installer/platform/browser/command_line.h"

#include "dos/module/module_io.h"
#include "dos/module/unpack.h"
#include "installer/platform/posix/free_space.h"
#include "tools/qiracmd/commands.h"
#include "tools/qiracmd/dos_command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace dos::browser {
namespace {

using posix::Stream;

// The command that runs: its machine, whether its standard output goes to
// NUL, and the module being unpacked (its file's bytes, its destination).
struct Running {
    BrowserMachine* machine = nullptr;
    bool outputDiscarded = false;
    std::vector<uint8_t> archive;
    std::filesystem::path destinationFolder;
};
Running running;

std::optional<std::filesystem::path> hostPath(const char* dosPath) {
    const auto path = running.machine->drives().resolve(dosPath);
    if (!path) return std::nullopt;
    return path->host;
}

bool isNulDevice(std::string name) {
    if (name.size() >= 2 && name[1] == ':') name.erase(0, 2);
    if (!name.empty() && name.back() == ':') name.pop_back();
    return posix::sameNameIgnoringCase(name, "NUL");
}

bool readWhole(const std::filesystem::path& file, std::vector<uint8_t>& bytes) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return false;
    uint8_t block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) bytes.insert(bytes.end(), block, block + n);
    std::fclose(in);
    return true;
}

// The module program: its archive unpacked into the directory of its
// first argument, as MODULE.STB does it on DOS.
int runModule(const std::filesystem::path& module, const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        qiracmd::sayError("Required parameter missing");
        return 1;
    }
    std::string destination = arguments[0];
    const auto folder = running.machine->drives().resolve(destination);
    struct stat status {};
    if (!folder || ::stat(folder->host.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        qiracmd::sayError("Invalid directory - " + destination);
        return 1;
    }
    if (destination.back() != '\\' && destination.back() != ':') destination += '\\';
    running.archive.clear();
    running.destinationFolder = folder->host;
    const std::string name = module.filename().string();
    if (!readWhole(module, running.archive)) {
        qiracmd::sayError(name + ": cannot read the module");
        return 1;
    }
    const unpack::Fault fault = unpack::unpackArchive(destination.c_str());
    running.archive.clear();
    if (fault == unpack::Fault::none) return 0;
    char text[120];
    unpack::describe(fault, text, int16_t(sizeof text));
    qiracmd::sayError(name + ": " + text);
    return 1;
}

int runLine(std::string_view text) {
    const auto line = qiracmd::parseCommandLine(text);
    if (!line) {
        qiracmd::sayError("Syntax error");
        return 1;
    }
    if (line->words.empty()) return 0;
    // Only NUL takes the output here: a file it would go to stays unwritten.
    if (line->output && !isNulDevice(line->output->target)) {
        qiracmd::sayError("File creation error");
        return 1;
    }
    running.outputDiscarded = line->output.has_value();
    const std::string& command = line->words.front();
    const std::vector<std::string> arguments(line->words.begin() + 1, line->words.end());
    const auto& drives = running.machine->drives();
    if (posix::sameNameIgnoringCase(command, "copy")) return qiracmd::copyCommand(drives, arguments);
    // Every program of the distribution disk is a module: no other runs here.
    if (const auto program = qiracmd::findProgram(drives, command)) return runModule(*program, arguments);
    qiracmd::sayError("Bad command or file name");
    return 1;
}

}  // namespace

int16_t runInPage(BrowserMachine& machine, std::string_view text) {
    running.machine = &machine;
    const int status = runLine(text);
    running = {};
    return int16_t(status);
}

}  // namespace dos::browser

// The command's messages, on the installer's screen as the interpreter's
// output shows there.
namespace qiracmd {

void sayError(const std::string& text) { dos::browser::running.machine->write(dos::posix::Stream::err, text + "\n"); }

void say(const std::string& text) {
    if (!dos::browser::running.outputDiscarded)
        dos::browser::running.machine->write(dos::posix::Stream::out, text + "\n");
}

}  // namespace qiracmd

// What the module unpacker asks of its surroundings, over the page's
// in-memory file system: DOS paths resolve through the drive map.
namespace moduleio {

using dos::browser::hostPath;
using dos::browser::running;

uint32_t archiveSize() { return uint32_t(running.archive.size()); }

bool readArchive(uint32_t offset, void* into, uint16_t count) {
    if (offset > running.archive.size() || count > running.archive.size() - offset) return false;
    std::copy_n(running.archive.begin() + offset, count, static_cast<uint8_t*>(into));
    return true;
}

int16_t createFile(const char* path) {
    const auto file = hostPath(path);
    if (!file) return -1;
    const int fd = ::open(file->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    return fd < 0 || fd > INT16_MAX ? int16_t(-1) : int16_t(fd);
}

bool writeFile(int16_t handle, const void* from, uint16_t count) {
    return ::write(handle, from, count) == ssize_t(count);
}

bool closeFile(int16_t handle) { return ::close(handle) == 0; }

void deleteFile(const char* path) {
    if (const auto file = hostPath(path)) ::unlink(file->c_str());
}

bool renameFile(const char* from, const char* to) {
    const auto source = hostPath(from), target = hostPath(to);
    struct stat status {};
    if (!source || !target || ::lstat(target->c_str(), &status) == 0) return false;
    return ::rename(source->c_str(), target->c_str()) == 0;
}

bool makeDirectory(const char* path, bool& made) {
    made = false;
    const auto folder = hostPath(path);
    if (!folder) return false;
    made = ::mkdir(folder->c_str(), 0777) == 0;
    struct stat status {};
    return made || (::stat(folder->c_str(), &status) == 0 && S_ISDIR(status.st_mode));
}

bool replaceable(const char* path) {
    const auto file = hostPath(path);
    struct stat status {};
    if (!file) return false;
    if (::lstat(file->c_str(), &status) != 0) return true;
    return S_ISREG(status.st_mode) && (status.st_mode & S_IWUSR);
}

void removeDirectory(const char* path) {
    if (const auto folder = hostPath(path)) ::rmdir(folder->c_str());
}

bool freeSpace(uint32_t& freeBytes, uint32_t& clusterBytes) {
    const DiskFreeInfo space = dos::posix::dosFreeSpace(running.destinationFolder);
    if (space.sectorsPerCluster == 0xFFFF) return false;
    clusterBytes = uint32_t(space.sectorsPerCluster) * space.bytesPerSector;
    freeBytes = clusterBytes * space.availClusters;
    return true;
}

void extracting(const char* name) { qiracmd::say(std::string("Extracting ") + name); }

}  // namespace moduleio
