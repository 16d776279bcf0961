#include "tools/mkpicshow/input.h"

#include "tools/mkpicshow/vector_input.h"
#include "tools/mkpicshow/write_results.h"
#include "host/quoting.h"

#include <Magick++.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace mkpicshow {
namespace {

// A self-displaying picture in true colour: its palette, or black and white
// for one-plane pictures, which the modes show in their own two colours.
RgbImage fromPictureFile(const picture::Picture& pic) {
    RgbImage out{pic.width, pic.height, {}};
    out.rgb.reserve(pic.pixels.size() * 3);
    for (uint8_t p : pic.pixels) {
        if (pic.bitsPerPixel == 1) {
            const uint8_t v = p ? 255 : 0;
            out.rgb.insert(out.rgb.end(), {v, v, v});
        } else {
            out.rgb.insert(out.rgb.end(), pic.palette.begin() + 3 * p, pic.palette.begin() + 3 * p + 3);
        }
    }
    return out;
}

RgbImage fromMagick(Magick::Image& image, Rgb background = {}) {
    image.colorSpace(Magick::sRGBColorspace);
    // Transparent parts show the background behind them.
    if (image.matte()) {
        Magick::Image behind(image.size(),
                             Magick::ColorRGB(background.r / 255.0, background.g / 255.0, background.b / 255.0));
        behind.composite(image, 0, 0, Magick::OverCompositeOp);
        image = behind;
    }
    RgbImage out{unsigned(image.columns()), unsigned(image.rows()), {}};
    out.rgb.resize(std::size_t(out.width) * out.height * 3);
    image.write(0, 0, out.width, out.height, "RGB", Magick::CharPixel, out.rgb.data());
    return out;
}

// A PNG's size from its header chunk, which always comes first. The
// library's PNG reader gives up on a size beyond its limits without saying
// why, so the size is checked here before the library sees the file.
std::optional<std::pair<uint64_t, uint64_t>> pngHeaderSize(std::span<const uint8_t> bytes) {
    static constexpr uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                            0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (bytes.size() < 24 || !std::equal(std::begin(signature), std::end(signature), bytes.begin()))
        return std::nullopt;
    auto be32 = [&](std::size_t at) {
        return uint64_t(bytes[at]) << 24 | uint64_t(bytes[at + 1]) << 16 | uint64_t(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    return std::pair{be32(16), be32(20)};
}

}  // namespace

void initialiseImageLibrary(const char* argv0) { Magick::InitializeMagick(argv0); }

std::optional<std::string> beyondImageLimits(uint64_t width, uint64_t height) {
    const uint64_t maxWidth = Magick::ResourceLimits::width(), maxHeight = Magick::ResourceLimits::height();
    const uint64_t maxArea = Magick::ResourceLimits::area();
    auto size = [](uint64_t w, uint64_t h) { return std::to_string(w) + "x" + std::to_string(h); };
    if (width > maxWidth || height > maxHeight)
        return "the picture is " + size(width, height) + ", more than the image library's limit of " +
               size(maxWidth, maxHeight) + " (ImageMagick's resource policy)";
    if (width * height > maxArea)
        return "the picture is " + size(width, height) + ", " + std::to_string(width * height) +
               " pixels, more than the image library's limit of " + std::to_string(maxArea) +
               " (ImageMagick's resource policy)";
    return std::nullopt;
}

namespace {

// The image library's reason as a person reads it: without the client name
// it puts in front ("mkpicshow: "), the place in its own sources behind
// (" @ error/pnm.c/ReadPNMImage/454"), and the empty name of the blob it read
// (" in file `'").
std::string libraryReason(std::string text) {
    if (const auto colon = text.find(": "); colon != std::string::npos && text.find(' ') > colon)
        text.erase(0, colon + 2);
    if (const auto at = text.find(" @ "); at != std::string::npos) text.erase(at);
    for (const std::string_view blobName : {" in file `'", " `'"})
        if (text.ends_with(blobName)) text.erase(text.size() - blobName.size());
    return text;
}

// Any format ImageMagick reads: the header first, so that the size is
// checked before the pixels take memory.
std::optional<RgbImage> throughImageLibrary(std::span<const uint8_t> bytes, const std::string& path, Rgb background,
                                            std::string& error) {
    const std::string name = host::quotedName(path);
    try {
        // The bytes, not the name, go to the library, so that no name is
        // taken for one of its special sources; formats without a signature
        // (TGA, for one) are named by the file's extension.
        Magick::Blob blob(bytes.data(), bytes.size());
        Magick::Image image;
        // A reader that gives up on a header it will not take (a PNG beyond
        // the width limit) may say so only in a warning.
        std::string warning;
        auto ping = [&] {
            try {
                image.ping(blob);
            } catch (const Magick::Warning& w) {
                warning = w.what();
            }
        };
        try {
            ping();
        } catch (const Magick::Exception&) {
            const std::string extension = std::filesystem::path(path).extension().string();
            if (extension.size() < 2) throw;
            image.magick(extension.substr(1));
            ping();
        }
        image.quiet(true);
        if (image.columns() == 0 || image.rows() == 0) {
            if (warning.find("limit") != std::string::npos)
                return error = name + ": more than the image library's resource limits allow (" +
                               libraryReason(warning) + ")",
                       std::nullopt;
            return error =
                       name + (warning.empty() ? " holds no pixels"
                                               : ": not a picture that can be read (" + libraryReason(warning) + ")"),
                   std::nullopt;
        }
        if (auto beyond = beyondImageLimits(image.columns(), image.rows()))
            return error = name + ": " + *beyond, std::nullopt;
        image.read(blob);
        if (image.columns() == 0 || image.rows() == 0) return error = name + " holds no pixels", std::nullopt;
        return fromMagick(image, background);
    } catch (const Magick::ErrorResourceLimit& e) {
        return error = name + ": more than the image library's resource limits allow (" + e.what() + ")", std::nullopt;
    } catch (const Magick::Exception& e) {
        return error = name + ": not a picture that can be read (" + libraryReason(e.what()) + ")", std::nullopt;
    }
}

}  // namespace

std::optional<Source> readSource(const std::string& path, Rgb background, std::string& error) {
    std::vector<uint8_t> bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const std::runtime_error& e) {
        return error = e.what(), std::nullopt;
    }
    return readSourceBytes(bytes, path == "-" ? "standard input" : path, background, error);
}

std::optional<Source> readSourceBytes(std::span<const uint8_t> bytes, const std::string& path, Rgb background,
                                      std::string& error) {
    const std::string name = host::quotedName(path);
    if (bytes.empty()) return error = name + " is empty", std::nullopt;
    Source source;
    if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') {
        std::string why;
        auto parsed = picture::parseFile(bytes, why);
        if (!parsed)
            return error = name + ": not a self-displaying picture that can be read (" + why + ")", std::nullopt;
        source.image = fromPictureFile(parsed->picture);
        source.pictureRaster.assign(bytes.begin() + long(picture::headerBytes + picture::rasterStart), bytes.end());
        source.pictureFile = std::move(parsed);
        return source;
    }
    if (looksLikePcx(bytes)) {
        std::string why;
        auto pcx = parsePcx(bytes, why);
        if (!pcx) return error = name + ": " + why, std::nullopt;
        if (auto beyond = beyondImageLimits(pcx->width, pcx->height))
            return error = name + ": " + *beyond, std::nullopt;
        auto image = decodePcx(*pcx, why);
        if (!image) return error = name + ": " + why, std::nullopt;
        source.image = std::move(*image);
        source.pcx = std::move(pcx);
        return source;
    }
    if (auto refused = readsOtherFiles(bytes)) return error = name + ": " + *refused, std::nullopt;
    if (auto size = pngHeaderSize(bytes))
        if (auto beyond = beyondImageLimits(size->first, size->second))
            return error = name + ": " + *beyond, std::nullopt;
    auto image = throughImageLibrary(bytes, path, background, error);
    if (!image) return std::nullopt;
    source.image = std::move(*image);
    return source;
}

RgbImage resample(const RgbImage& image, unsigned width, unsigned height) {
    if (width == image.width && height == image.height) return image;
    Magick::Image m(image.width, image.height, "RGB", Magick::CharPixel, image.rgb.data());
    // Mitchell's filter rings less than Lanczos's at sharp edges, where a
    // few colours would show the ringing as dithered halos.
    m.filterType(Magick::MitchellFilter);
    Magick::Geometry size(width, height);
    size.aspect(true);  // exactly this size: the caller has kept the shape
    m.resize(size);
    return fromMagick(m);
}

}  // namespace mkpicshow
