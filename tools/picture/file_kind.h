// What a file is, told by its layout: a self-displaying picture, a Linux
// program that carries one behind itself, another DOS program, a picture of
// a common format (which mkpicshow turns into a self-displaying one), or
// none of these. picshow and mkpicshow name a file in the same words.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace picture {

enum class FileKind {
    selfDisplaying,  // the "MZ" layout of a self-displaying picture
    carrier,         // a Linux program with a picture behind it
    dosProgram,      // an "MZ" executable of another layout
    linuxProgram,    // an ELF executable that carries no picture
    png,
    jpeg,
    gif,
    pcx,
    bmp,
    unknown,
};

// The trailer behind a program that carries a picture:
// [picture file][uint32 LE length of it]["QIRAPICT"].
constexpr std::string_view trailerMagic = "QIRAPICT";
constexpr std::size_t trailerBytes = 4 + 8;

// The kind of the file whose first bytes are `head` (at least the 64-byte
// executable header where there is one) and whose last bytes are `tail` (at
// least the trailer where there is one).
FileKind fileKind(std::span<const uint8_t> head, std::span<const uint8_t> tail);
inline FileKind fileKind(std::span<const uint8_t> file) { return fileKind(file, file); }

// The executable header of a self-displaying picture: no relocations, a
// header of four paragraphs, execution from image offset 0 and the stack's
// top at image offset 2420h, where the raster begins.
bool hasPictureHeader(std::span<const uint8_t> head);

// The length of the picture file that `tail` (a file's last bytes) says is
// carried in front of it; nothing without a trailer.
std::optional<std::size_t> carriedLength(std::span<const uint8_t> tail);

// The picture file that a whole carrier `file` holds in front of its
// trailer; nothing without a trailer or with a length past the file.
std::optional<std::span<const uint8_t>> carriedFile(std::span<const uint8_t> file);

// The kind in words, with its article: "a PNG image", "a DOS program".
std::string_view describe(FileKind kind);
// Whether the kind is a picture that mkpicshow makes a self-displaying one of.
bool isImage(FileKind kind);

// A picture whose raster ends before its last row: the rows that are there
// whole and the rows its descriptor names.
struct RowsPresent {
    unsigned whole = 0;
    unsigned named = 0;
};
// Nothing when the file holds every row, or when its descriptor names no
// picture the rows could be counted for.
std::optional<RowsPresent> cutShort(std::span<const uint8_t> file);

}  // namespace picture
