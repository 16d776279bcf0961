// Drive letters over host folders, per-drive current directories and the
// resolution of DOS paths inside a drive's folder.
#include "host/drives/drive_map.h"

#include "dos/runtime/dos_names.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <sys/stat.h>

namespace dos::posix {

namespace {

// DOS error codes that make and change directory report.
constexpr int16_t pathNotFound = 3;
constexpr int16_t accessDenied = 5;

std::vector<std::string> splitComponents(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\\', start), text.size());
        if (end > start) parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// DOS's 8.3 form of a name.
std::string shortForm(const std::string& name) {
    char form[13];
    const int16_t length = dosname::shortForm(name.data(), int16_t(std::min<std::size_t>(name.size(), 0x7FFF)), form);
    return std::string(form, std::size_t(length));
}

// The name as DOS makes it: as given when it is a short name, else cut to
// 8.3; empty for a name with a second dot, which DOS refuses.
std::string madeName(const std::string& name) {
    if (std::count(name.begin(), name.end(), '.') > 1) return {};
    const std::string form = shortForm(name);
    return sameNameIgnoringCase(form, name) ? name : form;
}

// The entry of `folder` that DOS would find for `name`: the exact name when
// it exists, else the first in name order that differs from it only in
// case, else the first whose 8.3 form is the name's, else the name as DOS
// makes it (empty when DOS refuses it).
std::string matchEntry(const fs::path& folder, const std::string& name) {
    std::error_code error;
    if (fs::symlink_status(folder / name, error).type() != fs::file_type::not_found && !error) return name;
    const std::string made = madeName(name);
    std::vector<std::string> sameCase, sameForm;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (sameNameIgnoringCase(entry, name)) sameCase.push_back(entry);
        if (!made.empty() && sameNameIgnoringCase(shortForm(entry), shortForm(made))) sameForm.push_back(entry);
    }
    if (!sameCase.empty()) return *std::min_element(sameCase.begin(), sameCase.end());
    if (!sameForm.empty()) return *std::min_element(sameForm.begin(), sameForm.end());
    return made;
}

// Whether `path`, with every symbolic link of its existing part followed,
// stays inside `root`.
bool staysInside(const fs::path& root, const fs::path& path) {
    std::error_code error;
    const fs::path realRoot = fs::weakly_canonical(root, error);
    if (error) return false;
    const fs::path realPath = fs::weakly_canonical(path, error);
    if (error) return false;
    auto r = realRoot.begin();
    auto p = realPath.begin();
    for (; r != realRoot.end(); ++r, ++p) {
        if (r->empty()) continue;  // a trailing separator of the root
        if (p == realPath.end() || *r != *p) return false;
    }
    return true;
}

std::string dosForm(const std::vector<std::string>& components) {
    std::string text;
    for (const auto& c : components) text += "\\" + c;
    return text.empty() ? "\\" : text;
}

}  // namespace

int DriveMap::index(char letter) {
    letter = dosname::upperCase(letter);
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

DriveMap::DriveMap(const std::map<char, fs::path>& folders, const fs::path& workingDirectory) {
    for (const auto& [letter, folder] : folders)
        if (const int i = index(letter); i >= 0) drives_[i] = Drive{fs::absolute(folder), {}};

    std::error_code error;
    const fs::path here = fs::weakly_canonical(fs::absolute(workingDirectory), error);
    int best = -1;
    std::size_t bestDepth = 0;
    for (int i = 0; i < 26; ++i) {
        if (!drives_[i]) continue;
        const fs::path root = fs::weakly_canonical(drives_[i]->folder, error);
        if (error || !staysInside(root, here)) continue;
        const std::size_t depth = std::distance(root.begin(), root.end());
        if (best < 0 || depth > bestDepth) {
            best = i;
            bestDepth = depth;
        }
    }
    if (best >= 0) {
        const fs::path root = fs::weakly_canonical(drives_[best]->folder, error);
        for (const auto& part : here.lexically_relative(root))
            if (!part.empty() && part != ".") drives_[best]->directory.push_back(part.string());
    } else {
        best = int(std::find(drives_.begin(), drives_.end(), std::nullopt) - drives_.begin());
        if (best == 26) best = 25;  // all letters taken: the working directory replaces Z
        drives_[best] = Drive{here, {}};
    }
    current_ = char('A' + best);
}

bool DriveMap::mapped(char letter) const {
    const int i = index(letter);
    return i >= 0 && drives_[i].has_value();
}

fs::path DriveMap::folder(char letter) const { return mapped(letter) ? drives_[index(letter)]->folder : fs::path(); }

std::map<char, fs::path> DriveMap::folders() const {
    std::map<char, fs::path> all;
    for (int i = 0; i < 26; ++i)
        if (drives_[i]) all[char('A' + i)] = drives_[i]->folder;
    return all;
}

bool DriveMap::selectDrive(char letter) {
    if (!mapped(letter)) return false;
    current_ = dosname::upperCase(letter);
    return true;
}

std::string DriveMap::currentDirectory(char letter) const {
    return mapped(letter) ? dosForm(drives_[index(letter)]->directory) : std::string("\\");
}

std::map<char, std::string> DriveMap::currentDirectories() const {
    std::map<char, std::string> all;
    for (int i = 0; i < 26; ++i)
        if (drives_[i]) all[char('A' + i)] = dosForm(drives_[i]->directory);
    return all;
}

fs::path DriveMap::currentFolder() const {
    const Drive& drive = *drives_[index(current_)];
    fs::path host = drive.folder;
    for (const auto& c : drive.directory) host /= c;
    return host;
}

std::optional<ResolvedPath> DriveMap::resolve(std::string_view dosPath) const {
    char letter = current_;
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        letter = dosname::upperCase(dosPath[0]);
        dosPath.remove_prefix(2);
    }
    if (!mapped(letter)) return std::nullopt;
    const Drive& drive = *drives_[index(letter)];

    std::vector<std::string> components;
    if (dosPath.empty() || dosPath[0] != '\\') components = drive.directory;
    for (const std::string& part : splitComponents(dosPath)) {
        // A component of dots alone leads up one level less than it has
        // dots, as far as the root: "." stays, "..." climbs two.
        if (part.find_first_not_of('.') == std::string::npos) {
            for (std::size_t up = part.size() - 1; up > 0 && !components.empty(); --up) components.pop_back();
            continue;
        }
        if (std::any_of(part.begin(), part.end(), [](char c) { return dosname::forbiddenCharacter(c); }))
            return std::nullopt;
        components.push_back(part);
    }

    // Match each component against what exists, as far as the folders exist.
    fs::path host = drive.folder;
    for (std::string& c : components) {
        std::error_code error;
        c = fs::is_directory(host, error) ? matchEntry(host, c) : madeName(c);
        if (c.empty()) return std::nullopt;
        host /= c;
    }
    if (!staysInside(drive.folder, host)) return std::nullopt;
    return ResolvedPath{letter, std::move(components), std::move(host)};
}

int16_t DriveMap::makeDirectory(std::string_view dosPath) {
    // DOS refuses a name that ends in a backslash: its last component is empty.
    if (!dosPath.empty() && dosPath.back() == '\\') return pathNotFound;
    const auto path = resolve(dosPath);
    if (!path || path->components.empty()) return pathNotFound;
    std::error_code error;
    if (fs::symlink_status(path->host, error).type() != fs::file_type::not_found) return accessDenied;
    if (!fs::is_directory(path->host.parent_path(), error)) return pathNotFound;
    if (::mkdir(path->host.c_str(), 0777) != 0) return errno == ENOENT ? pathNotFound : accessDenied;
    return 0;
}

int16_t DriveMap::changeDirectory(std::string_view dosPath) {
    if (dosPath.empty()) return pathNotFound;
    const auto path = resolve(dosPath);
    std::error_code error;
    if (!path || !fs::is_directory(path->host, error)) return pathNotFound;
    drives_[index(path->drive)]->directory = path->components;
    return 0;
}

}  // namespace dos::posix
