// DOS's EXEC for an MZ program: the program segment prefix with the command
// tail, then the load image, relocated to its segment.
#include "emulator/machine.h"

#include <algorithm>
#include <stdexcept>

namespace emu {

namespace {

// Reads a little-endian word; the caller must have checked that both bytes lie within the file.
uint16_t word(std::span<const uint8_t> file, std::size_t at) { return uint16_t(file[at] | (file[at + 1] << 8)); }

}  // namespace

void Machine::load(std::span<const uint8_t> exe, std::string_view commandTail) {
    Bus::HostAccess free(bus_);
    if (exe.size() < 0x1C || exe[0] != 'M' || exe[1] != 'Z') throw std::invalid_argument("not an MZ executable");
    const uint16_t lastPageBytes = word(exe, 2);
    const uint16_t pages = word(exe, 4);
    const uint16_t relocations = word(exe, 6);
    const std::size_t headerBytes = std::size_t(word(exe, 8)) * 16;
    const std::size_t relocationTable = word(exe, 0x18);
    // A last-page count of 0 means that page is full. With 3 pages and 100 bytes in the last, the
    // file part is 1536 - 412 = 1124 bytes.
    std::size_t fileBytes = std::size_t(pages) * 512 - (lastPageBytes ? 512 - lastPageBytes : 0);
    fileBytes = std::min(fileBytes, exe.size());
    // The header bound also keeps the subtraction below from wrapping.
    if (headerBytes < 0x1C || headerBytes > fileBytes || relocationTable + 4u * relocations > exe.size())
        throw std::invalid_argument("damaged MZ header");
    const std::span<const uint8_t> image = exe.subspan(headerBytes, fileBytes - headerBytes);
    const uint32_t base = Bus::linear(programSegment, 0);
    if (base + image.size() > Bus::ramBytes) throw std::length_error("the program does not fit below 640 KB");

    bus_.writeSpan(base, {image.data(), 0, uint32_t(image.size())});
    for (uint16_t r = 0; r < relocations; ++r) {
        const uint16_t offset = word(exe, relocationTable + 4u * r);
        const uint16_t segment = word(exe, relocationTable + 4u * r + 2);
        // Each entry locates, relative to the image, a word holding a segment. Entry 0002:0005 is
        // image offset 25h, linear A125h; a stored 0003h becomes 0A13h.
        const uint32_t at = base + Bus::linear(segment, offset);
        bus_.writeWord(at, uint16_t(bus_.readWord(at) + programSegment));
    }
    imageBytes_ = uint32_t(image.size());

    // The program segment prefix: INT 20h, the top of memory, the tail.
    const uint32_t psp = Bus::linear(pspSegment, 0);
    for (uint32_t i = 0; i < 0x100; ++i) bus_.write(psp + i, 0);
    bus_.write(psp, 0xCD);
    bus_.write(psp + 1, 0x20);
    bus_.writeWord(psp + 2, 0xA000);
    // At most 126 characters, so that the carriage return at 81h + 126 = FFh still falls in the
    // 256-byte prefix. The length byte does not count it.
    const std::size_t length = std::min<std::size_t>(commandTail.size(), 126);
    bus_.write(psp + 0x80, uint8_t(length));
    for (std::size_t i = 0; i < length; ++i) bus_.write(psp + 0x81 + uint32_t(i), uint8_t(commandTail[i]));
    bus_.write(psp + 0x81 + uint32_t(length), 0x0D);
}

}  // namespace emu
