// ZIP archives byte by byte for the tests, written from the format's own
// description rather than by the code under test: stored or deflated
// entries, each with its real sizes and CRC-32 or with the ones a damaged
// or hostile archive would claim.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>

namespace zipbuilder {

struct Entry {
    std::string name;
    std::string data;
    bool deflate = false;
    std::optional<uint32_t> declaredSize{};  // the uncompressed size claimed
    std::optional<uint32_t> crc{};           // the CRC-32 claimed
    uint16_t flags = 0;                      // general purpose bits: 0x800 says the name is UTF-8
};

inline std::string deflated(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);  // raw deflate, as ZIP stores it
    std::string out(deflateBound(&z, uLong(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The archive: local headers and data, the central directory, the end record.
inline std::string build(const std::vector<Entry>& entries) {
    std::string zip, directory;
    auto u16 = [](std::string& s, uint32_t v) {
        s += char(v & 0xFF);
        s += char(v >> 8 & 0xFF);
    };
    auto u32 = [&](std::string& s, uint32_t v) {
        u16(s, v & 0xFFFF);
        u16(s, v >> 16);
    };
    for (const Entry& e : entries) {
        const std::string stored = e.deflate ? deflated(e.data) : e.data;
        const uint32_t crc =
            e.crc.value_or(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size()))));
        const uint32_t size = e.declaredSize.value_or(uint32_t(e.data.size()));
        const uint32_t offset = uint32_t(zip.size());
        const uint16_t method = e.deflate ? 8 : 0;
        u32(zip, 0x04034B50);  // local file header
        u16(zip, 20), u16(zip, e.flags), u16(zip, method), u16(zip, 0), u16(zip, 0x21);
        u32(zip, crc), u32(zip, uint32_t(stored.size())), u32(zip, size);
        u16(zip, uint32_t(e.name.size())), u16(zip, 0);
        zip += e.name + stored;
        u32(directory, 0x02014B50);  // central directory header
        u16(directory, 20), u16(directory, 20), u16(directory, e.flags), u16(directory, method);
        u16(directory, 0), u16(directory, 0x21);
        u32(directory, crc), u32(directory, uint32_t(stored.size())), u32(directory, size);
        u16(directory, uint32_t(e.name.size())), u16(directory, 0), u16(directory, 0);
        u16(directory, 0), u16(directory, 0), u32(directory, e.name.back() == '/' ? 0x10 : 0);
        u32(directory, offset);
        directory += e.name;
    }
    const uint32_t directoryOffset = uint32_t(zip.size());
    zip += directory;
    u32(zip, 0x06054B50);  // end of central directory
    u16(zip, 0), u16(zip, 0), u16(zip, uint32_t(entries.size())), u16(zip, uint32_t(entries.size()));
    u32(zip, uint32_t(directory.size())), u32(zip, directoryOffset), u16(zip, 0);
    return zip;
}

}  // namespace zipbuilder
