#include "tools/mkpicshow/pcx.h"

#include "tools/picture/picture_reader.h"

#include <algorithm>

namespace mkpicshow {
namespace {

constexpr std::size_t pcxHeaderBytes = 128;

uint16_t word(std::span<const uint8_t> b, std::size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// All scan lines decoded as one stream: runs may cross plane and line ends,
// as many PCX writers let them.
std::vector<uint8_t> decodeStream(const PcxFile& pcx, std::size_t length) {
    std::vector<uint8_t> out;
    out.reserve(length);
    std::size_t pos = 0;
    while (out.size() < length && pos < pcx.data.size()) {
        const uint8_t code = pcx.data[pos++];
        if (pcx.coded && (code & 0xC0) == 0xC0) {
            if (pos >= pcx.data.size()) break;
            out.insert(out.end(), code & 0x3F, pcx.data[pos++]);
        } else {
            out.push_back(code);
        }
    }
    out.resize(length, 0);
    return out;
}

Rgb paletteColour(std::span<const uint8_t> palette, unsigned index) {
    return {palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]};
}

}  // namespace

bool looksLikePcx(std::span<const uint8_t> bytes) {
    return bytes.size() >= pcxHeaderBytes && bytes[0] == 0x0A && bytes[1] <= 5 && bytes[2] <= 1;
}

std::optional<PcxFile> parsePcx(std::span<const uint8_t> bytes, std::string& error) {
    if (!looksLikePcx(bytes)) return error = "not a PCX file", std::nullopt;
    PcxFile pcx;
    pcx.coded = bytes[2] == 1;
    pcx.bitsPerPixel = bytes[3];
    const int xmin = word(bytes, 4), ymin = word(bytes, 6), xmax = word(bytes, 8), ymax = word(bytes, 10);
    if (xmax < xmin || ymax < ymin) return error = "a PCX file of no pixels", std::nullopt;
    pcx.width = unsigned(xmax - xmin + 1);
    pcx.height = unsigned(ymax - ymin + 1);
    std::copy_n(bytes.begin() + 16, 48, pcx.headerPalette.begin());
    pcx.planes = bytes[65];
    pcx.bytesPerLine = word(bytes, 66);
    const bool known = (pcx.bitsPerPixel == 8 && (pcx.planes == 1 || pcx.planes == 3)) ||
                       (pcx.bitsPerPixel == 1 && pcx.planes >= 1 && pcx.planes <= 4) ||
                       ((pcx.bitsPerPixel == 2 || pcx.bitsPerPixel == 4) && pcx.planes == 1);
    if (!known)
        return error = "a PCX file of " + std::to_string(pcx.planes) + " planes of " +
                       std::to_string(pcx.bitsPerPixel) + " bits, which this reader does not know",
               std::nullopt;
    if (pcx.bytesPerLine * 8 < pcx.width * unsigned(pcx.bitsPerPixel))
        return error = "PCX bytes per line too few for its width", std::nullopt;
    std::size_t end = bytes.size();
    if (pcx.bitsPerPixel == 8 && pcx.planes == 1 && bytes.size() >= pcxHeaderBytes + 769 &&
        bytes[bytes.size() - 769] == 0x0C) {
        std::array<uint8_t, 768> palette{};
        std::copy_n(bytes.end() - 768, 768, palette.begin());
        pcx.palette = palette;
        end -= 769;
    }
    if (pcx.bitsPerPixel == 8 && pcx.planes == 1 && !pcx.palette)
        return error = "PCX file without its 256-colour palette", std::nullopt;
    // A coded byte pair holds at most 63 bytes, a raw byte one: a header
    // that claims more than the data can hold is refused before anything is
    // allocated for it.
    const std::size_t stored = end - pcxHeaderBytes;
    const uint64_t claimed = uint64_t(pcx.bytesPerLine) * unsigned(pcx.planes) * pcx.height;
    const uint64_t capacity = pcx.coded ? (uint64_t(stored) + 1) / 2 * 63 : stored;
    if (claimed > capacity)
        return error = "the PCX header claims " + std::to_string(pcx.width) + "x" + std::to_string(pcx.height) + " (" +
                       std::to_string(claimed) + " bytes of scan lines), more than its " + std::to_string(stored) +
                       " bytes of data can hold",
               std::nullopt;
    pcx.data.assign(bytes.begin() + pcxHeaderBytes, bytes.begin() + long(end));
    return pcx;
}

std::optional<RgbImage> decodePcx(const PcxFile& pcx, std::string& error) {
    const std::size_t lineBytes = std::size_t(pcx.bytesPerLine) * std::size_t(pcx.planes);
    const std::vector<uint8_t> lines = decodeStream(pcx, lineBytes * pcx.height);
    RgbImage image{pcx.width, pcx.height, std::vector<uint8_t>(std::size_t(pcx.width) * pcx.height * 3)};
    for (unsigned y = 0; y < pcx.height; ++y) {
        const uint8_t* line = lines.data() + y * lineBytes;
        for (unsigned x = 0; x < pcx.width; ++x) {
            Rgb c;
            if (pcx.bitsPerPixel == 8 && pcx.planes == 3) {
                c = {line[x], line[pcx.bytesPerLine + x], line[2 * pcx.bytesPerLine + x]};
            } else if (pcx.bitsPerPixel == 8) {
                c = paletteColour(*pcx.palette, line[x]);
            } else if (pcx.bitsPerPixel == 1) {
                unsigned index = 0;
                for (int p = 0; p < pcx.planes; ++p)
                    if (line[std::size_t(p) * pcx.bytesPerLine + x / 8] & (0x80 >> (x % 8))) index |= 1u << p;
                // One-plane monochrome pictures are black and white.
                c = pcx.planes == 1 ? (index ? Rgb{255, 255, 255} : Rgb{0, 0, 0})
                                    : paletteColour(pcx.headerPalette, index);
            } else {
                const unsigned perByte = 8 / unsigned(pcx.bitsPerPixel);
                const unsigned shift = 8 - unsigned(pcx.bitsPerPixel) * (x % perByte + 1);
                const unsigned index = (line[x / perByte] >> shift) & ((1u << pcx.bitsPerPixel) - 1);
                c = paletteColour(pcx.headerPalette, index);
            }
            const std::size_t i = (std::size_t(y) * pcx.width + x) * 3;
            image.rgb[i] = c.r;
            image.rgb[i + 1] = c.g;
            image.rgb[i + 2] = c.b;
        }
    }
    (void)error;
    return image;
}

std::optional<std::vector<uint8_t>> layoutRaster(const PcxFile& pcx) {
    if (pcx.bitsPerPixel != 8 || pcx.planes != 1 || !pcx.coded || pcx.bytesPerLine > 0x7FFF) return std::nullopt;
    const auto rows = picture::walkCodedRows(pcx.data, pcx.bytesPerLine, 1, pcx.height);
    if (!rows.fault.empty()) return std::nullopt;
    return std::vector<uint8_t>(pcx.data.begin(), pcx.data.begin() + long(rows.end));
}

}  // namespace mkpicshow
