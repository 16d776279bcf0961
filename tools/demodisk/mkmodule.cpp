// mkmodule: writes the ZIP archive of one module of the demo disk.
//
//   mkmodule OUTPUT.ZIP NAME=FILE...
//
// Each NAME=FILE puts FILE into the archive under NAME. The entries are
// stored, not compressed: the DOS self-extractor that goes in front of the
// archive unpacks stored entries only. Every entry carries one fixed time,
// so the same files give the same archive.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

// 1 June 1993, 12:00, in DOS's date and time words.
constexpr uint16_t entryDate = (1993 - 1980) << 9 | 6 << 5 | 1;
constexpr uint16_t entryTime = 12 << 11;

constexpr uint32_t localSignature = 0x04034B50;
constexpr uint32_t centralSignature = 0x02014B50;
constexpr uint32_t endSignature = 0x06054B50;
constexpr uint16_t versionNeeded = 10;  // stored entries, no folders or extras

void put16(std::string& out, uint32_t value) {
    out += char(value & 0xFF);
    out += char(value >> 8 & 0xFF);
}

void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

bool readFile(const std::string& path, std::string& data) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

struct Archive {
    std::string bytes, directory;
    uint16_t entries = 0;

    // The entry's local header and data, and its central directory header.
    void add(const std::string& name, const std::string& data) {
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
        const uint32_t offset = uint32_t(bytes.size());
        put32(bytes, localSignature);
        put16(bytes, versionNeeded), put16(bytes, 0), put16(bytes, 0);  // flags, method: stored
        put16(bytes, entryTime), put16(bytes, entryDate);
        put32(bytes, crc), put32(bytes, uint32_t(data.size())), put32(bytes, uint32_t(data.size()));
        put16(bytes, uint32_t(name.size())), put16(bytes, 0);
        bytes += name + data;
        put32(directory, centralSignature);
        put16(directory, versionNeeded), put16(directory, versionNeeded), put16(directory, 0), put16(directory, 0);
        put16(directory, entryTime), put16(directory, entryDate);
        put32(directory, crc), put32(directory, uint32_t(data.size())), put32(directory, uint32_t(data.size()));
        put16(directory, uint32_t(name.size())), put16(directory, 0), put16(directory, 0);  // extra, comment
        put16(directory, 0), put16(directory, 0), put32(directory, 0);                      // disk, attributes
        put32(directory, offset);
        directory += name;
        ++entries;
    }

    // The central directory and the end record behind the entries.
    std::string finished() const {
        std::string out = bytes + directory;
        put32(out, endSignature);
        put16(out, 0), put16(out, 0), put16(out, entries), put16(out, entries);
        put32(out, uint32_t(directory.size())), put32(out, uint32_t(bytes.size())), put16(out, 0);
        return out;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.ZIP NAME=FILE...\n", argv[0]);
        return 2;
    }
    Archive zip;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto equals = argument.find('=');
        std::string data;
        if (equals == std::string::npos || equals == 0) {
            std::fprintf(stderr, "%s: expected NAME=FILE\n", argv[i]);
            return 2;
        }
        if (!readFile(argument.substr(equals + 1), data)) {
            std::fprintf(stderr, "%s: cannot read\n", argument.substr(equals + 1).c_str());
            return 1;
        }
        zip.add(argument.substr(0, equals), data);
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    const std::string archive = zip.finished();
    if (!out.write(archive.data(), std::streamsize(archive.size())) || !out.flush()) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    return 0;
}
