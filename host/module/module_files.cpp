// The unpacker's files on a POSIX file system. The unpacker names DOS
// paths below the destination; each component after it is looked up as DOS
// would find it, without regard to case, and a symbolic link on the way is
// followed by no call: DOS has none, and a module must not reach past one.
#include "host/module/module_files.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/module/module_io.h"
#include "dos/runtime/dos_names.h"
#include "host/file_handle.h"

namespace modulefiles {

namespace {

struct Session {
    int archive = -1;
    uint32_t archiveBytes = 0;
    const Destination* destination = nullptr;
    const Hooks* hooks = nullptr;
    std::set<std::string> swept;  // folders cleared of a cut-off run's temporaries
};
Session* session = nullptr;

// The entry of `folder` that DOS would take `name` for: the name itself when
// it exists, else the first entry of the same name in another case, else
// the name as given.
std::string findEntry(const std::string& folder, const std::string& name) {
    struct stat status;
    if (::lstat((folder + "/" + name).c_str(), &status) == 0) return name;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return name;
    std::string found;
    while (const dirent* entry = ::readdir(listing))
        if (dosname::sameName(entry->d_name, uint32_t(std::strlen(entry->d_name)), name.data(),
                              uint32_t(name.size())) &&
            (found.empty() || found > entry->d_name))
            found = entry->d_name;
    ::closedir(listing);
    return found.empty() ? name : found;
}

bool isLink(const std::string& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// The host path of a DOS path below the destination, or empty when it is
// not below it or passes through a symbolic link.
std::string hostPath(const char* dosPath) {
    const std::string& prefix = session->destination->dosPath;
    const std::string_view path(dosPath);
    if (!path.starts_with(prefix)) return {};
    std::string host = session->destination->folder;
    std::size_t start = prefix.size();
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        if (end > start) {
            if (isLink(host) && host != session->destination->folder) return {};
            host += "/" + findEntry(host, std::string(path.substr(start, end - start)));
        }
        start = end + 1;
    }
    return host;
}

// A temporary file of the unpacker's, ~QMnnnnn.$$$.
bool isTemporary(std::string_view name) {
    if (name.size() != 12 || !name.starts_with("~QM") || !name.ends_with(".$$$")) return false;
    for (std::size_t i = 3; i < 8; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// Removes the temporaries that a run killed before it could clean up left
// in the folder of `path`, once a run.
void sweepFolderOf(const std::string& path) {
    const std::string folder = path.substr(0, path.rfind('/'));
    if (!session->swept.insert(folder).second) return;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    std::vector<std::string> left;
    while (const dirent* entry = ::readdir(listing))
        if (isTemporary(entry->d_name)) left.emplace_back(entry->d_name);
    ::closedir(listing);
    for (const auto& name : left) ::unlink((folder + "/" + name).c_str());
}

}  // namespace

unpack::Fault unpackModule(const std::string& module, const Destination& destination, const Hooks& hooks) {
    host::FileHandle archive(::open(module.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status;
    if (archive.fd < 0 || ::fstat(archive.fd, &status) != 0) return unpack::Fault::cutShort;
    Session here;
    here.archive = archive.fd;
    // Past 4 GB the end record is out of reach, as for a DOS file of that size.
    here.archiveBytes = status.st_size > 0xFFFFFFFF ? 0xFFFFFFFF : uint32_t(status.st_size);
    here.destination = &destination;
    here.hooks = &hooks;
    session = &here;
    const unpack::Fault fault = unpack::unpackArchive(destination.dosPath.c_str());
    session = nullptr;
    return fault;
}

}  // namespace modulefiles

namespace moduleio {

using modulefiles::hostPath;
using modulefiles::session;

uint32_t archiveSize() { return session->archiveBytes; }

bool readArchive(uint32_t offset, void* into, uint16_t count) {
    auto* bytes = static_cast<char*>(into);
    for (uint16_t done = 0; done < count;) {
        const ssize_t got = ::pread(session->archive, bytes + done, count - done, off_t(offset) + done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done = uint16_t(done + got);
    }
    return true;
}

int16_t createFile(const char* path) {
    const std::string host = hostPath(path);
    if (host.empty()) return -1;
    modulefiles::sweepFolderOf(host);
    ::unlink(host.c_str());  // DOS's create empties a file of the name; a link there is not followed
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    return fd < 0 || fd > 0x7FFF ? int16_t(-1) : int16_t(fd);
}

bool writeFile(int16_t handle, const void* from, uint16_t count) {
    const auto* bytes = static_cast<const char*>(from);
    for (uint16_t done = 0; done < count;) {
        const ssize_t put = ::write(handle, bytes + done, count - done);
        if (put < 0 && errno == EINTR && !stopped()) continue;
        if (put <= 0) return false;
        done = uint16_t(done + put);
    }
    return true;
}

bool closeFile(int16_t handle) { return ::close(handle) == 0; }

void deleteFile(const char* path) {
    const std::string host = hostPath(path);
    if (!host.empty()) ::unlink(host.c_str());
}

bool renameFile(const char* from, const char* to) {
    const std::string source = hostPath(from), target = hostPath(to);
    struct stat status;
    if (source.empty() || target.empty() || ::lstat(target.c_str(), &status) == 0) return false;
    return ::rename(source.c_str(), target.c_str()) == 0;
}

bool makeDirectory(const char* path, bool& made) {
    made = false;
    const std::string host = hostPath(path);
    if (host.empty()) return false;
    made = ::mkdir(host.c_str(), 0777) == 0;
    struct stat status;
    return made || (::lstat(host.c_str(), &status) == 0 && S_ISDIR(status.st_mode));
}

// DOS's read-only attribute is the owner's missing write permission.
bool replaceable(const char* path) {
    const std::string host = hostPath(path);
    struct stat status;
    if (host.empty()) return false;
    if (::lstat(host.c_str(), &status) != 0) return true;
    return !S_ISDIR(status.st_mode) && (S_ISLNK(status.st_mode) || (status.st_mode & S_IWUSR));
}

void removeDirectory(const char* path) {
    const std::string host = hostPath(path);
    if (!host.empty()) ::rmdir(host.c_str());
}

bool freeSpace(uint32_t& freeBytes, uint32_t& clusterBytes) {
    const auto& hook = session->hooks->freeSpace;
    return hook && hook(freeBytes, clusterBytes);
}

void extracting(const char* name) {
    if (session->hooks->extracting) session->hooks->extracting(name);
}

bool stopped() { return session->hooks->stopped && session->hooks->stopped(); }

}  // namespace moduleio
