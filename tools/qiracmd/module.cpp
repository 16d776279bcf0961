// Running a self-extracting module: its archive unpacks into the directory
// named by its first argument with MODULE.STB's own unpacker, so that a
// module installs here exactly when it installs on DOS, in the same words.
// A signal that would end qiracmd meanwhile first has the unpacker remove
// what it wrote; the signal then ends qiracmd as it would have.
#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "dos/module/unpack.h"
#include "host/drives/dos_free_space.h"
#include "host/file_handle.h"
#include "host/module/module_files.h"
#include "host/quoting.h"
#include "tools/qiracmd/commands.h"

namespace qiracmd {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void noteSignal(int signal) { stopSignal = signal; }

// The signals that can be caught and whose default ends the process.
constexpr int endingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGPIPE, SIGALRM,
                                 SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU};

// For its lifetime, an ending signal is noted rather than obeyed. Only the
// signals left at their default are taken over: one that is ignored, or
// that the program running this has a handler of its own for (a fuzzer's
// timer), stays as it is, and is never raised again at its default.
class SignalsNoted {
public:
    SignalsNoted() {
        struct sigaction noting {};
        noting.sa_handler = noteSignal;
        sigfillset(&noting.sa_mask);
        for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
            sigaction(endingSignals[i], nullptr, &old_[i]);
            if (old_[i].sa_handler == SIG_DFL) sigaction(endingSignals[i], &noting, nullptr);
        }
    }
    ~SignalsNoted() {
        for (std::size_t i = 0; i < std::size(endingSignals); ++i) sigaction(endingSignals[i], &old_[i], nullptr);
    }
    SignalsNoted(const SignalsNoted&) = delete;
    SignalsNoted& operator=(const SignalsNoted&) = delete;

private:
    struct sigaction old_[std::size(endingSignals)]{};
};

// The first bytes of a file, as many as it has of `room`: plain read(2),
// which the browser's in-memory files serve too.
std::size_t readHead(const fs::path& file, unsigned char* head, std::size_t room) {
    const host::FileHandle in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    std::size_t got = 0;
    while (in.fd >= 0 && got < room) {
        const ssize_t n = ::read(in.fd, head + got, room - got);
        if (n <= 0) break;
        got += std::size_t(n);
    }
    return got;
}

// Whether the file is a DOS program with nothing behind it: exactly the
// bytes its header claims.
bool isBareDosProgram(const fs::path& file) {
    unsigned char header[6] = {};
    if (readHead(file, header, sizeof header) != sizeof header || header[0] != 'M' || header[1] != 'Z') return false;
    const unsigned lastPage = unsigned(header[2] | header[3] << 8), pages = unsigned(header[4] | header[5] << 8);
    const std::uintmax_t image = std::uintmax_t(pages) * 512 - (lastPage ? 512 - (lastPage & 511) : 0);
    std::error_code error;
    return fs::file_size(file, error) == image && !error;
}

// The destination as MODULE.STB takes it from its command line: the first
// word, as much of it as leaves room for a name, with a backslash behind it.
std::string dosDestination(const std::string& word) {
    std::string destination = word.substr(0, unpack::pathRoom - 17);
    if (destination.back() != '\\' && destination.back() != ':') destination += '\\';
    return destination;
}

bool driveFreeSpace(const fs::path& folder, uint32_t& freeBytes, uint32_t& clusterBytes) {
    const auto space = dos::posix::dosFreeSpace(folder);
    if (space.sectorsPerCluster == 0xFFFF) return false;
    clusterBytes = uint32_t(space.bytesPerSector) * space.sectorsPerCluster;
    freeBytes = clusterBytes * space.availClusters;
    return true;
}

}  // namespace

bool isModuleProgram(const fs::path& file) {
    unsigned char head[4] = {};
    const std::string start(reinterpret_cast<const char*>(head), readHead(file, head, sizeof head));
    return start.rfind("MZ", 0) == 0 || start == "PK\x03\x04" || start == "PK\x05\x06";
}

int runModuleProgram(const DriveMap& drives, const fs::path& module, const std::vector<std::string>& arguments) {
    const std::string name = host::quotedName(module.filename().string());
    if (arguments.empty() || arguments[0].empty()) {
        sayError(name + ": Required parameter missing");
        return 1;
    }
    const std::string destination = dosDestination(arguments[0]);
    const auto folder = drives.resolve(destination);
    std::error_code error;
    if (!folder || !fs::is_directory(folder->host, error)) {
        sayError(name + ": Invalid directory - " + host::quotedName(destination));
        return 1;
    }
    if (isBareDosProgram(module)) {
        sayError(name + ": not a module: no archive behind the DOS program");
        return 1;
    }
    const modulefiles::Destination where{destination, folder->host.string()};
    modulefiles::Hooks hooks;
    hooks.freeSpace = [&](uint32_t& freeBytes, uint32_t& clusterBytes) {
        return driveFreeSpace(folder->host, freeBytes, clusterBytes);
    };
    hooks.extracting = [](const std::string& entry) { say("Extracting " + host::quotedName(entry)); };
    hooks.stopped = [] { return stopSignal != 0; };
    unpack::Fault fault;
    {
        SignalsNoted noted;
        fault = modulefiles::unpackModule(module.string(), where, hooks);
    }
    if (const int signal = stopSignal) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    if (fault == unpack::Fault::none) return 0;
    char text[160];
    const std::string entry = host::quotedName(unpack::faultEntry());
    unpack::describe(fault, text, int16_t(sizeof text), entry.c_str());
    sayError(name + ": " + text);
    return 1;
}

}  // namespace qiracmd
