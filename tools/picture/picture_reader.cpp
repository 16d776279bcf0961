#include "tools/picture/picture_reader.h"

#include <algorithm>
#include <cstdint>

namespace picture {
namespace {

uint16_t word(std::span<const uint8_t> bytes, std::size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }

// One coded plane row at `pos`; appends its decoded bytes.
bool walkPlane(std::span<const uint8_t> raster, std::size_t& pos, std::size_t planeBytes, CodedRows& out) {
    std::size_t count = 0;
    while (count < planeBytes) {
        if (pos >= raster.size()) return out.rasterEnded = true, out.fault = "the raster ends inside a row", false;
        const uint8_t code = raster[pos++];
        if ((code & 0xC0) != 0xC0) {
            out.decoded.push_back(code);
            ++count;
            continue;
        }
        const std::size_t run = code & 0x3F;
        if (pos >= raster.size()) return out.rasterEnded = true, out.fault = "the raster ends inside a run", false;
        if (run == 0) return out.fault = "a run of 0 at raster offset " + std::to_string(pos - 1), false;
        if (count + run > planeBytes)
            return out.fault = "a run reaches past its plane row at raster offset " + std::to_string(pos - 1), false;
        out.decoded.insert(out.decoded.end(), run, raster[pos++]);
        out.longestRun = std::max(out.longestRun, run);
        count += run;
    }
    return true;
}

void decodePixels(Picture& pic, std::span<const uint8_t> decoded) {
    const std::size_t planeBytes = pic.planeBytes();
    const std::size_t rowBytes = planeBytes * std::size_t(pic.planes());
    pic.pixels.assign(std::size_t(pic.width) * pic.height, 0);
    for (unsigned y = 0; y < pic.height; ++y) {
        const uint8_t* row = decoded.data() + y * rowBytes;
        for (unsigned x = 0; x < pic.width; ++x) {
            uint8_t value = 0;
            if (pic.bitsPerPixel > 4) {
                value = x < planeBytes ? row[x] : 0;
            } else {
                for (int plane = 0; plane < pic.planes(); ++plane)
                    if (x / 8 < planeBytes && (row[std::size_t(plane) * planeBytes + x / 8] & (0x80 >> (x % 8))))
                        value |= uint8_t(1 << plane);
            }
            pic.pixels[std::size_t(y) * pic.width + x] = value;
        }
    }
}

// A descriptor that claims more than the raster can hold, checked before
// anything is decoded: a coded plane row takes at least one code for each
// 63 of its bytes (a code is one or two bytes), a raw one all of them; and the pixels of a row lie within
// its plane bytes (eight to a byte on the planar modes, one on 8 bits).
std::optional<std::string> claimBeyondData(const Picture& pic, std::size_t rasterBytes) {
    const uint64_t planeBytes = pic.planeBytes();
    const uint64_t rowsOfPlanes = uint64_t(pic.height) * unsigned(pic.planes());
    const uint64_t least = pic.compression == 2 ? (planeBytes + 62) / 63 * rowsOfPlanes : planeBytes * rowsOfPlanes;
    const std::string claim = "the descriptor claims " + std::to_string(pic.width) + "x" + std::to_string(pic.height) +
                              " at " + std::to_string(pic.bitsPerPixel) + " bits";
    if (least > rasterBytes)
        return claim + ", which takes at least " + std::to_string(least) + " raster bytes; the file holds " +
               std::to_string(rasterBytes);
    const uint64_t widest = pic.bitsPerPixel > 4 ? planeBytes : planeBytes * 8;
    if (pic.width > widest) return claim + ", wider than its rows of " + std::to_string(planeBytes) + " bytes hold";
    return std::nullopt;
}

}  // namespace

CodedRows walkCodedRows(std::span<const uint8_t> raster, std::size_t planeBytes, int planes, unsigned rows) {
    CodedRows out;
    std::size_t pos = 0;
    for (unsigned row = 0; row < rows; ++row) {
        out.starts.push_back(pos);
        for (int plane = 0; plane < planes; ++plane)
            if (!walkPlane(raster, pos, planeBytes, out)) {
                out.fault = "row " + std::to_string(row) + ": " + out.fault;
                out.end = pos;
                return out;
            }
    }
    out.end = pos;
    return out;
}

std::optional<std::string> rowLimitProblem(std::span<const std::size_t> rowLengths) {
    if (!rowLengths.empty() && rowLengths[0] > firstRowLimit)
        return "the first row takes " + std::to_string(rowLengths[0]) + " bytes, more than the " +
               std::to_string(firstRowLimit) + " left in the first 64 KB";
    for (std::size_t i = 1; i < rowLengths.size(); ++i)
        if (rowLengths[i - 1] + rowLengths[i] > adjacentRowsLimit)
            return "rows " + std::to_string(i - 1) + " and " + std::to_string(i) + " take " +
                   std::to_string(rowLengths[i - 1] + rowLengths[i]) + " bytes together, more than " +
                   std::to_string(adjacentRowsLimit);
    return std::nullopt;
}

std::optional<ParsedFile> parseFile(std::span<const uint8_t> file, std::string& error) {
    if (file.size() < headerBytes + rasterStart)
        return error = "shorter than the layout up to the raster", std::nullopt;
    if (file[0] != 'M' || file[1] != 'Z') return error = "no MZ signature", std::nullopt;
    ParsedFile out;
    out.fileSize = file.size();
    out.lastPageBytes = word(file, 2);
    out.pages = word(file, 4);
    const auto image = file.subspan(headerBytes);
    Picture& pic = out.picture;
    pic.width = word(image, PictureHeader::width);
    pic.height = word(image, PictureHeader::height);
    pic.bytesPerLine = int16_t(word(image, PictureHeader::bytesPerLine));
    pic.bitsPerPixel = int16_t(word(image, PictureHeader::bitsPerPixel));
    pic.compression = word(image, PictureHeader::compression);
    std::copy_n(image.begin() + PictureHeader::palette, PictureHeader::paletteBytes, pic.palette.begin());
    if (pic.width == 0 || pic.height == 0) return error = "a picture of no pixels", std::nullopt;
    if (pic.bitsPerPixel < 1 || (pic.bitsPerPixel > 4 && pic.bitsPerPixel != 8))
        return error = "bits per pixel of " + std::to_string(pic.bitsPerPixel), std::nullopt;
    if (pic.bitsPerPixel != 1 && pic.bitsPerPixel <= 4)
        pic.bytesPerLine = 0;
    else if (pic.bytesPerLine <= 0)
        return error = "no bytes per line", std::nullopt;

    const auto raster = image.subspan(rasterStart);
    const std::size_t planeBytes = pic.planeBytes();
    if (auto claim = claimBeyondData(pic, raster.size())) return error = *claim, std::nullopt;
    std::vector<uint8_t> decoded;
    std::vector<std::size_t> starts;
    if (pic.compression == 2) {
        CodedRows rows = walkCodedRows(raster, planeBytes, pic.planes(), pic.height);
        if (!rows.fault.empty()) return error = rows.fault, std::nullopt;
        decoded = std::move(rows.decoded);
        starts = std::move(rows.starts);
        starts.push_back(rows.end);
        out.longestRun = rows.longestRun;
    } else {
        const std::size_t rowBytes = planeBytes * std::size_t(pic.planes());
        if (raster.size() < rowBytes * pic.height) return error = "the raster ends inside a row", std::nullopt;
        decoded.assign(raster.begin(), raster.begin() + long(rowBytes * pic.height));
        for (unsigned y = 0; y <= pic.height; ++y) starts.push_back(y * rowBytes);
    }
    if (starts.back() != raster.size())
        return error = std::to_string(raster.size() - starts.back()) + " bytes behind the last row", std::nullopt;
    for (std::size_t i = 1; i < starts.size(); ++i) out.rowLengths.push_back(starts[i] - starts[i - 1]);
    decodePixels(pic, decoded);
    return out;
}

}  // namespace picture
