/*
 * Names a file's kind from its first and last bytes, and counts the rows of a picture that ends
 * early. fileKind tries executables first, then image signatures, then the PCX header; a trailer
 * matters only behind an ELF program. carriedLength just reads the trailer, and carriedFile also
 * holds its length against the file. cutShort does not test the kind itself: it reads the header
 * and descriptor at their fixed places.
 */
#include "tools/picture/file_kind.h"

#include "tools/picture/picture_file.h"
#include "tools/picture/picture_reader.h"

#include <algorithm>
#include <cstring>

namespace picture {
namespace {

// Low byte first, with no bounds check: callers make sure that at + 1 lies inside the bytes.
uint16_t word(std::span<const uint8_t> bytes, std::size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }

bool startsWith(std::span<const uint8_t> bytes, std::string_view magic) {
    return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

// The executable header's words that every self-displaying picture holds,
// by file offset: relocations, header paragraphs, stack segment and pointer,
// instruction pointer, code segment.
// clang-format off
constexpr struct {
    // writeExecutableHeader in picture_file.cpp writes these same values; change them together, or
    // newly built pictures will be called DOS programs. The page counts are left out because they
    // vary with the file's size.
    std::size_t offset;
    uint16_t value;
} pictureHeaderWords[] = {
    {0x06, 0},
    {0x08, headerBytes / 16},
    {0x0E, stackArea / 16},
    {0x10, stackSize},
    {0x14, 0},
    {0x16, 0},
};

// The signatures of the pictures mkpicshow reads, in the order they are tried.
constexpr struct {
    FileKind kind;
    // Built from a plain literal, so a magic containing a zero byte would stop there.
    std::string_view magic;
} imageSignatures[] = {
    {FileKind::png,  "\x89PNG\r\n\x1a\n"},
    {FileKind::jpeg, "\xff\xd8\xff"},
    {FileKind::gif,  "GIF87a"},
    {FileKind::gif,  "GIF89a"},
    {FileKind::bmp,  "BM"},
};

constexpr struct {
    // Looked up by kind, so the order is free.
    FileKind kind;
    std::string_view words;
} descriptions[] = {
    {FileKind::selfDisplaying, "a self-displaying picture"},
    {FileKind::carrier,        "a Linux program that carries a self-displaying picture"},
    {FileKind::dosProgram,     "a DOS program"},
    {FileKind::linuxProgram,   "a Linux program"},
    {FileKind::png,            "a PNG image"},
    {FileKind::jpeg,           "a JPEG image"},
    {FileKind::gif,            "a GIF image"},
    {FileKind::pcx,            "a PCX image"},
    {FileKind::bmp,            "a BMP image"},
    {FileKind::unknown,        "no picture file"},
};
// clang-format on

// A ZSoft PCX header: the maker byte 0Ah, a version of 0 to 5, coding 0 or 1,
// 1, 2, 4 or 8 bits in 1 to 4 planes, and a window whose corners are in order.
bool isPcx(std::span<const uint8_t> head) {
    // The size test must stay first: the reads below reach byte 65.
    if (head.size() < 128 || head[0] != 0x0A || head[1] > 5 || head[2] > 1) return false;
    const uint8_t bits = head[3], planes = head[65];
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return false;
    if (planes < 1 || planes > 4) return false;
    // The corners are inclusive, so equal ones are valid: 0 to 0 is one column, 0 to 319 is 320.
    return word(head, 8) >= word(head, 4) && word(head, 10) >= word(head, 6);
}

}  // namespace

bool hasPictureHeader(std::span<const uint8_t> head) {
    if (head.size() < headerBytes || !startsWith(head, "MZ")) return false;
    return std::all_of(std::begin(pictureHeaderWords), std::end(pictureHeaderWords),
                       [&](const auto& field) { return word(head, field.offset) == field.value; });
}

std::optional<std::size_t> carriedLength(std::span<const uint8_t> tail) {
    if (tail.size() < trailerBytes) return std::nullopt;
    const auto trailer = tail.last(trailerBytes);
    if (std::memcmp(trailer.data() + 4, trailerMagic.data(), trailerMagic.size()) != 0) return std::nullopt;
    // Each byte is widened before its shift, so a top byte of 80h or more does not land in an
    // int's sign bit.
    return std::size_t(trailer[0]) | std::size_t(trailer[1]) << 8 | std::size_t(trailer[2]) << 16 |
           std::size_t(trailer[3]) << 24;
}

std::optional<std::span<const uint8_t>> carriedFile(std::span<const uint8_t> file) {
    const auto length = carriedLength(file);
    // The subtraction cannot wrap, since carriedLength gives a value only when the trailer fits.
    // With 1000 bytes and a length of 300, the picture starts at 1000 - 12 - 300 = 688.
    if (!length || *length > file.size() - trailerBytes) return std::nullopt;
    return file.subspan(file.size() - trailerBytes - *length, *length);
}

FileKind fileKind(std::span<const uint8_t> head, std::span<const uint8_t> tail) {
    // The literal is split because \x takes every hex digit after it and would swallow the "E".
    if (startsWith(head,
                   "\x7f"
                   "ELF"))
        return carriedLength(tail) ? FileKind::carrier : FileKind::linuxProgram;
    // A head shorter than the full header also counts as a DOS program.
    if (startsWith(head, "MZ")) return hasPictureHeader(head) ? FileKind::selfDisplaying : FileKind::dosProgram;
    for (const auto& signature : imageSignatures)
        if (startsWith(head, signature.magic)) return signature.kind;
    // Comes last because it rests on a single maker byte and ranges, not on a longer signature.
    if (isPcx(head)) return FileKind::pcx;
    return FileKind::unknown;
}

std::string_view describe(FileKind kind) {
    for (const auto& entry : descriptions)
        if (entry.kind == kind) return entry.words;
    return "no picture file";
}

// A new image format needs an entry here as well as in the enum, the signatures and the
// descriptions.
bool isImage(FileKind kind) {
    return kind == FileKind::png || kind == FileKind::jpeg || kind == FileKind::gif || kind == FileKind::pcx ||
           kind == FileKind::bmp;
}

std::optional<RowsPresent> cutShort(std::span<const uint8_t> file) {
    if (file.size() < headerBytes + rasterStart) return std::nullopt;
    // DOS loads what the header's page counts say, at most the file.
    const std::size_t lastPage = word(file, 2), pages = word(file, 4);
    // The first word counts the bytes used in the last page, with 0 for a full one. A last page of
    // 100 and 3 pages give 1536 - 412 = 1124 bytes; the test on pages keeps a count of 0 from
    // going below zero.
    const std::size_t declared = pages * 512 - (lastPage && pages ? 512 - lastPage : 0);
    const std::size_t loaded = std::min(declared, file.size());
    // Tested again because the header may declare less than the file holds, and the descriptor and
    // raster offsets below need this much.
    if (loaded < headerBytes + rasterStart) return std::nullopt;
    const auto image = file.subspan(headerBytes, loaded - headerBytes);
    Picture shape;
    shape.width = word(image, PictureHeader::width);
    shape.height = word(image, PictureHeader::height);
    shape.bytesPerLine = int16_t(word(image, PictureHeader::bytesPerLine));
    shape.bitsPerPixel = int16_t(word(image, PictureHeader::bitsPerPixel));
    shape.compression = word(image, PictureHeader::compression);
    const bool planar = shape.bitsPerPixel >= 2 && shape.bitsPerPixel <= 4;
    if (shape.width == 0 || shape.height == 0 || !(planar || shape.bitsPerPixel == 1 || shape.bitsPerPixel == 8))
        return std::nullopt;
    // Planar rows take their length from the width, the others from this field. Together with the
    // width test above, this keeps rowBytes from being 0 in the division below.
    if (!planar && shape.bytesPerLine <= 0) return std::nullopt;
    const auto raster = image.subspan(rasterStart);
    unsigned whole = shape.height;
    if (shape.compression == PictureHeader::codedRows) {
        const CodedRows rows = walkCodedRows(raster, shape.planeBytes(), shape.planes(), shape.height);
        if (!rows.rasterEnded) return std::nullopt;
        // One less than the number of starts: four starts mean three whole rows.
        whole = unsigned(rows.starts.size() - 1);
    } else {
        const std::size_t rowBytes = shape.planeBytes() * std::size_t(shape.planes());
        // Division drops a partial row: 1000 bytes in rows of 320 count as 3.
        whole = unsigned(std::min<std::size_t>(raster.size() / rowBytes, shape.height));
    }
    if (whole >= shape.height) return std::nullopt;
    return RowsPresent{whole, shape.height};
}

}  // namespace picture
