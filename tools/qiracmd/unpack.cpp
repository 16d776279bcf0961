// Unpacking a module's archive. The central directory at the archive's end
// is what counts, as for the DOS self-extractor: a file without the end
// record is cut short. Every entry is checked before anything is written:
// an absolute name, a drive letter, a ".." component, a link or a device
// refuses the whole module, and every file lands inside the destination,
// symbolic links in the destination included. No entry may write more than
// the size it declares, and the declared sizes must fit in the free space.
#include "tools/qiracmd/unpack.h"

#include "host/file_handle.h"
#include "host/quoting.h"
#include "installer/platform/posix/free_space.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace qiracmd {

namespace {

struct ArchiveDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
using Archive = std::unique_ptr<archive, ArchiveDeleter>;

constexpr std::size_t readBlock = 65536;
// The end record is 22 bytes, followed by a comment of at most 65535.
constexpr std::uintmax_t endRecordReach = 22 + 65535;

// The number of entries that the ZIP end-of-central-directory record at the
// file's end gives, or nothing when the file does not end in one.
std::optional<unsigned> endRecordEntries(const fs::path& file) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size < 22) return std::nullopt;
    const std::uintmax_t start = size > endRecordReach ? size - endRecordReach : 0;
    std::ifstream in(file, std::ios::binary);
    in.seekg(std::streamoff(start));
    std::string tail(std::size_t(size - start), '\0');
    if (!in.read(tail.data(), std::streamsize(tail.size()))) return std::nullopt;
    // The record's comment runs to the end of the file: that tells the
    // record from the same four bytes inside a program's code.
    for (std::size_t at = tail.size() - 22 + 1; at-- > 0;) {
        const std::size_t comment = std::size_t(uint8_t(tail[at + 20]) | uint8_t(tail[at + 21]) << 8);
        if (tail.compare(at, 4, "PK\x05\x06") == 0 && at + 22 + comment == tail.size())
            return unsigned(uint8_t(tail[at + 10]) | uint8_t(tail[at + 11]) << 8);
    }
    return std::nullopt;
}

// Whether the file is a DOS program with nothing behind it: exactly the
// bytes its header claims.
bool isBareDosProgram(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[6] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 'M' || header[1] != 'Z') return false;
    const unsigned lastPage = unsigned(header[2] | header[3] << 8), pages = unsigned(header[4] | header[5] << 8);
    const std::uintmax_t image = std::uintmax_t(pages) * 512 - (lastPage ? 512 - (lastPage & 511) : 0);
    std::error_code error;
    return fs::file_size(file, error) == image && !error;
}

// The archive opened through its central directory, or null.
Archive openArchive(const fs::path& file) {
    Archive a(archive_read_new());
    if (!a) return nullptr;
    archive_read_support_format_zip_seekable(a.get());
    if (archive_read_open_filename(a.get(), file.c_str(), readBlock) != ARCHIVE_OK) return nullptr;
    return a;
}

std::string errorText(archive* a) {
    const char* text = archive_error_string(a);
    return text ? text : "unreadable";
}

// The entry's name as relative components, or empty when it is unsafe.
std::vector<std::string> safeComponents(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';  // DOS archivers write backslashes
    std::vector<std::string> parts;
    if (name.empty() || name.front() == '/' || (name.size() >= 2 && name[1] == ':')) return {};
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part == ".." || (part.empty() && end < name.size())) return {};  // as DOS refuses "A\\B"
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

bool inside(const fs::path& root, const fs::path& path) {
    std::error_code error;
    const fs::path realRoot = fs::weakly_canonical(root, error);
    const fs::path realPath = fs::weakly_canonical(path, error);
    if (error) return false;
    const auto relative = realPath.lexically_relative(realRoot);
    return !relative.empty() && *relative.begin() != "..";
}

// One entry of the central directory, checked.
struct Entry {
    std::string name;  // as the archive spells it
    fs::path relative;
    bool directory;
    std::uintmax_t size;  // declared
};

std::optional<std::string> readEntry(archive_entry* header, const fs::path& destination, Entry& entry) {
    const char* name = archive_entry_pathname(header);
    entry.name = name ? name : "";
    const auto type = archive_entry_filetype(header);
    const auto parts = safeComponents(entry.name);
    if ((type != AE_IFREG && type != AE_IFDIR) || archive_entry_hardlink(header) || archive_entry_symlink(header) ||
        parts.empty())
        return "unsafe entry: " + host::quotedName(entry.name);
    entry.relative.clear();
    for (const auto& part : parts) entry.relative /= part;
    if (!inside(destination, destination / entry.relative)) return "unsafe entry: " + host::quotedName(entry.name);
    entry.directory = type == AE_IFDIR;
    if (!entry.directory && !archive_entry_size_is_set(header))
        return "damaged archive: " + host::quotedName(entry.name) + " declares no size";
    entry.size = entry.directory ? 0 : std::uintmax_t(archive_entry_size(header));
    return std::nullopt;
}

// Every entry of the archive, or what is wrong with one.
std::optional<std::string> readDirectory(const fs::path& module, const fs::path& destination,
                                         std::vector<Entry>& entries) {
    Archive a = openArchive(module);
    if (!a) return "damaged archive: unreadable central directory";
    archive_entry* header = nullptr;
    int status;
    while ((status = archive_read_next_header(a.get(), &header)) == ARCHIVE_OK) {
        Entry entry;
        if (auto fault = readEntry(header, destination, entry)) return fault;
        entries.push_back(std::move(entry));
    }
    if (status != ARCHIVE_EOF) return "damaged archive: " + errorText(a.get());
    return std::nullopt;
}

std::string readFault(archive* a, const Entry& entry) {
    const std::string text = errorText(a);
    if (text.rfind("ZIP bad CRC", 0) == 0) return "damaged archive: CRC error in " + host::quotedName(entry.name);
    return "damaged archive: " + host::quotedName(entry.name) + ": " + text;
}

std::string writeFault(int error, const Entry& entry) {
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return "insufficient disk space for " + host::quotedName(entry.name);
    return "cannot write " + host::quotedName(entry.name) + ": " + std::strerror(error);
}

// Writes the entry's data to the new file `path`, no more than it declares.
std::optional<std::string> writeEntry(archive* a, const Entry& entry, const fs::path& path) {
    host::FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (file.fd < 0) return writeFault(errno, entry);
    std::optional<std::string> fault;
    std::vector<char> block(readBlock);
    std::uintmax_t written = 0;
    while (!fault) {
        const la_ssize_t got = archive_read_data(a, block.data(), block.size());
        if (got == 0) break;
        if (got < 0) {
            fault = readFault(a, entry);
            break;
        }
        if (std::uintmax_t(got) > entry.size - written) {
            fault = "damaged archive: " + host::quotedName(entry.name) + " holds more than its declared " +
                    std::to_string(entry.size) + " bytes";
            break;
        }
        for (la_ssize_t done = 0; !fault && done < got;) {
            const ssize_t put = ::write(file.fd, block.data() + done, std::size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0)
                fault = writeFault(put < 0 ? errno : ENOSPC, entry);
            else
                done += put;
        }
        written += std::uintmax_t(got);
    }
    if (file.close() != 0 && !fault) fault = writeFault(errno, entry);
    if (!fault && written != entry.size)
        fault = "damaged archive: " + host::quotedName(entry.name) + " holds less than its declared " +
                std::to_string(entry.size) + " bytes";
    return fault;
}

// A folder of the unpacker's own in the destination, removed with what it
// holds; with `keepFiles`, only when empty, so that a file it still holds
// (an older file that could not be put back) is never lost.
struct StagingFolder {
    fs::path path;
    bool keepFiles = false;
    explicit StagingFolder(const fs::path& destination, bool keep = false) : keepFiles(keep) {
        std::string pattern = (destination / ".qiracmd-unpack-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~StagingFolder() {
        std::error_code error;
        if (path.empty()) return;
        if (keepFiles)
            fs::remove(path, error);
        else
            fs::remove_all(path, error);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
};

std::optional<std::string> checkSpace(const std::vector<Entry>& entries, const fs::path& destination,
                                      const UnpackEnvironment& environment) {
    std::uintmax_t needed = 0;
    for (const Entry& entry : entries) needed += std::min(entry.size, UINTMAX_MAX - needed);
    const auto free = environment.freeBytes ? environment.freeBytes(destination) : std::nullopt;
    if (free && needed > *free)
        return "insufficient disk space: the module needs " + std::to_string(needed) + " bytes, the drive has " +
               std::to_string(*free) + " free";
    return std::nullopt;
}

// Unpacks every entry below the staging folder.
std::optional<std::string> stage(const fs::path& module, const std::vector<Entry>& entries, const fs::path& staging,
                                 const fs::path& destination, const UnpackEnvironment& environment) {
    Archive a = openArchive(module);
    if (!a) return "damaged archive: unreadable central directory";
    archive_entry* header = nullptr;
    for (const Entry& entry : entries) {
        if (archive_read_next_header(a.get(), &header) != ARCHIVE_OK) return "damaged archive: " + errorText(a.get());
        const fs::path path = staging / entry.relative;
        std::error_code error;
        fs::create_directories(entry.directory ? path : path.parent_path(), error);
        if (error) return "cannot create the directory of " + host::quotedName(entry.name) + ": " + error.message();
        if (entry.directory) continue;
        if (environment.freeBytes) {
            // The drive may have filled since the whole module was checked.
            const auto free = environment.freeBytes(destination);
            if (free && entry.size > *free) return "insufficient disk space for " + host::quotedName(entry.name);
        }
        if (environment.extracting) environment.extracting(path.filename().string());
        if (auto fault = writeEntry(a.get(), entry, path)) return fault;
    }
    return std::nullopt;
}

// Whether every entry can take its place: no file where a directory must
// be, no directory where a file goes (a rename cannot replace one). Looked
// for before anything moves, so that a module that cannot be put in place
// whole changes nothing. A link is what a rename replaces and what a
// directory path follows, as the moves below do.
std::optional<std::string> checkPlaces(const std::vector<Entry>& entries, const fs::path& destination) {
    for (const Entry& entry : entries) {
        fs::path at = destination;
        for (const auto& part : entry.directory ? entry.relative : entry.relative.parent_path()) {
            at /= part;
            std::error_code ignored;
            const auto status = fs::status(at, ignored);
            if (fs::exists(status) && !fs::is_directory(status))
                return "cannot create the directory of " + host::quotedName(entry.name) + ": " +
                       std::make_error_code(std::errc::not_a_directory).message();
        }
        std::error_code ignored;
        if (!entry.directory && fs::is_directory(fs::symlink_status(destination / entry.relative, ignored)))
            return "cannot write " + host::quotedName(entry.name) + ": " +
                   std::make_error_code(std::errc::is_a_directory).message();
    }
    return std::nullopt;
}

// Moves the staged entries to their places in the destination. What stands
// at a file's name is first moved aside into `aside`, and removed once every
// entry has its place; a move that fails takes the files placed so far out
// again, last first, and puts back what stood there.
std::optional<std::string> commit(const std::vector<Entry>& entries, const fs::path& staging, const fs::path& aside,
                                  const fs::path& destination) {
    struct Placed {
        fs::path target, older;  // older: empty when nothing stood there
    };
    std::vector<Placed> placed;
    const auto failing = [&](std::string fault) {
        for (auto p = placed.rbegin(); p != placed.rend(); ++p) {
            std::error_code ignored;
            fs::remove(p->target, ignored);
            if (!p->older.empty()) fs::rename(p->older, p->target, ignored);
        }
        return std::optional<std::string>(std::move(fault));
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        const fs::path target = destination / entry.relative;
        if (!inside(destination, target)) return failing("unsafe entry: " + host::quotedName(entry.name));
        std::error_code error;
        fs::create_directories(entry.directory ? target : target.parent_path(), error);
        if (error)
            return failing("cannot create the directory of " + host::quotedName(entry.name) + ": " + error.message());
        if (entry.directory) continue;
        Placed here{target, {}};
        if (fs::exists(fs::symlink_status(target, error))) {
            here.older = aside / std::to_string(i);
            fs::rename(target, here.older, error);
            if (error) return failing("cannot write " + host::quotedName(entry.name) + ": " + error.message());
        }
        // Counted before the move, so that a failed move puts the older file back too.
        placed.push_back(here);
        fs::rename(staging / entry.relative, target, error);
        if (error) return failing("cannot write " + host::quotedName(entry.name) + ": " + error.message());
    }
    for (const Placed& p : placed) {
        std::error_code ignored;
        if (!p.older.empty()) fs::remove_all(p.older, ignored);
    }
    return std::nullopt;
}

}  // namespace

bool isModuleProgram(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[4] = {};
    in.read(head, sizeof head);
    const std::string start(head, std::size_t(in.gcount()));
    return start.rfind("MZ", 0) == 0 || start == "PK\x03\x04" || start == "PK\x05\x06";
}

std::optional<std::uintmax_t> dosFreeBytes(const fs::path& folder) {
    const DiskFreeInfo info = dos::posix::dosFreeSpace(folder);
    if (info.sectorsPerCluster == 0xFFFF) return std::nullopt;
    return std::uintmax_t(info.availClusters) * info.sectorsPerCluster * info.bytesPerSector;
}

std::optional<std::string> unpackModule(const fs::path& module, const fs::path& destination,
                                        const UnpackEnvironment& environment) {
    const auto count = endRecordEntries(module);
    if (!count)
        return isBareDosProgram(module) ? "not a module: no archive behind the DOS program"
                                        : "damaged archive: cut short";
    if (*count == 0) return "damaged archive: no entries";
    std::vector<Entry> entries;
    if (auto fault = readDirectory(module, destination, entries)) return fault;
    if (entries.empty()) return "damaged archive: no entries";
    if (auto fault = checkSpace(entries, destination, environment)) return fault;
    StagingFolder staging(destination);
    if (staging.path.empty()) return std::string("cannot unpack into the destination: ") + std::strerror(errno);
    if (auto fault = stage(module, entries, staging.path, destination, environment)) return fault;
    if (auto fault = checkPlaces(entries, destination)) return fault;
    StagingFolder aside(destination, true);
    if (aside.path.empty()) return std::string("cannot unpack into the destination: ") + std::strerror(errno);
    return commit(entries, staging.path, aside.path, destination);
}

}  // namespace qiracmd
