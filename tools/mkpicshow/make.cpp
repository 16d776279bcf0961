#include "tools/mkpicshow/make.h"

#include "tools/mkpicshow/dither.h"
#include "tools/picture/picture_reader.h"

#include <algorithm>
#include <cmath>

namespace mkpicshow {
namespace {

bool onlyBlackAndWhite(const std::vector<Rgb>& colours) {
    return std::all_of(colours.begin(), colours.end(), [](Rgb c) {
        return c == Rgb{0, 0, 0} || c == Rgb{255, 255, 255};
    });
}

int planesFor(std::size_t colours) {
    if (colours <= 4) return 2;
    if (colours <= 8) return 3;
    return 4;
}

// The fewest bits that hold the picture's colours on the adapter aimed at,
// the background's among them where there is a plane's room for it.
int defaultBits(const std::vector<Rgb>& colours, const std::string& adapter, bool carryOverPcx, Rgb background) {
    const bool many = colours.empty();  // more than 256
    const bool haveBackground = std::find(colours.begin(), colours.end(), background) != colours.end();
    const std::size_t entries = std::min<std::size_t>(colours.size() + (haveBackground ? 0 : 1), 16);
    if (adapter == "cga" || adapter == "hercules") return 1;
    if (adapter == "svga" || carryOverPcx) return 8;
    if (adapter == "ega") return many ? 4 : planesFor(entries);
    if (many || colours.size() > 16) return 8;
    if (adapter.empty() && colours.size() <= 2 && onlyBlackAndWhite(colours)) return 1;
    return planesFor(entries);
}

std::optional<std::vector<uint8_t>> carriedRaster(const Source& source) {
    if (!source.pcx) return std::nullopt;
    return layoutRaster(*source.pcx);
}

// The 8-bit PCX as it stands: its palette, its row length, its coded rows.
Made carryOver(const PcxFile& pcx, std::vector<uint8_t> raster) {
    Made made;
    picture::Picture& pic = made.picture;
    pic.width = uint16_t(pcx.width);
    pic.height = uint16_t(pcx.height);
    pic.bitsPerPixel = 8;
    pic.bytesPerLine = int16_t(pcx.bytesPerLine);
    pic.compression = 2;
    pic.palette = *pcx.palette;
    const auto rows = picture::walkCodedRows(raster, pcx.bytesPerLine, 1, pcx.height);
    pic.pixels.reserve(std::size_t(pcx.width) * pcx.height);
    for (unsigned y = 0; y < pcx.height; ++y)
        for (unsigned x = 0; x < pcx.width; ++x)
            pic.pixels.push_back(rows.decoded[std::size_t(y) * pcx.bytesPerLine + x]);
    if (pcx.bytesPerLine > pcx.width) {
        made.shownWidth = pcx.bytesPerLine;
        made.shownPixels = rows.decoded;
    }
    made.raster = std::move(raster);
    made.carriedOver = true;
    return made;
}

// A self-displaying picture as it stands: descriptor, palette and rows.
Made carryOverPicture(const Source& source) {
    Made made;
    made.picture = source.pictureFile->picture;
    made.raster = source.pictureRaster;
    made.carriedOver = true;
    if (made.picture.bitsPerPixel == 8 && std::size_t(made.picture.lineBytes()) > made.picture.width) {
        // Show the whole rows, as for a padded PCX.
        const auto rows = picture::walkCodedRows(made.raster, made.picture.planeBytes(), 1, made.picture.height);
        if (made.picture.compression == 2 && rows.fault.empty()) {
            made.shownWidth = unsigned(made.picture.lineBytes());
            made.shownPixels = rows.decoded;
        }
    }
    return made;
}

Made fromIndexed(const IndexedImage& indexed, int bits, Palette palette) {
    Made made;
    picture::Picture& pic = made.picture;
    pic.width = uint16_t(indexed.width);
    pic.height = uint16_t(indexed.height);
    pic.bitsPerPixel = int16_t(bits);
    pic.compression = 2;
    for (std::size_t i = 0; i < indexed.palette.size() && i < 256; ++i) {
        const Rgb c = shownColour(indexed.palette[i], palette);
        pic.palette[3 * i] = c.r;
        pic.palette[3 * i + 1] = c.g;
        pic.palette[3 * i + 2] = c.b;
    }
    pic.pixels = indexed.pixels;
    made.raster = picture::raster(pic);
    made.palette = palette;
    return made;
}

// The picture on a screen of `screen` filled with palette index `fill`, its
// top-left corner at `x`, `y`.
IndexedImage placed(const IndexedImage& image, Size screen, unsigned x, unsigned y, uint8_t fill) {
    IndexedImage out{screen.width, screen.height, image.palette, {}};
    out.pixels.assign(std::size_t(screen.width) * screen.height, fill);
    for (unsigned row = 0; row < image.height; ++row)
        std::copy_n(image.pixels.begin() + long(std::size_t(row) * image.width), image.width,
                    out.pixels.begin() + long(std::size_t(row + y) * screen.width + x));
    return out;
}

std::string sizeText(unsigned width, unsigned height) { return std::to_string(width) + "x" + std::to_string(height); }

// The adapter aimed at: --for's, or the default one for a picture that fits
// no mode as it is; empty: none.
std::string adapterAimedAt(const Options& options, Size size, int bits) {
    if (!options.adapter.empty()) return options.adapter;
    if (options.resize == Resize::none) return "";
    // 256 colours beyond mode 13h's screen show whole only on a super VGA,
    // which the viewer takes only when told by its switch.
    const bool beyondMode13 = bits == 8 && (size.width > 320 || size.height > 200);
    if (fitsSomeMode(size.width, size.height, bits) && !beyondMode13) return "";
    return std::string(defaultAdapterFor(bits));
}

// Checks the coded rows against the viewer's limits and notes their lengths.
bool rowsFit(Made& made, std::string& error) {
    const picture::Picture& pic = made.picture;
    if (pic.compression == 2) {
        const auto rows = picture::walkCodedRows(made.raster, pic.planeBytes(), pic.planes(), pic.height);
        if (!rows.fault.empty()) return error = "the coded rows are broken: " + rows.fault, false;
        for (std::size_t i = 0; i < rows.starts.size(); ++i)
            made.rowLengths.push_back((i + 1 < rows.starts.size() ? rows.starts[i + 1] : rows.end) - rows.starts[i]);
    } else {
        made.rowLengths.assign(pic.height, pic.planeBytes() * std::size_t(pic.planes()));
    }
    if (auto problem = picture::rowLimitProblem(made.rowLengths))
        return error = "the picture cannot be shown: " + *problem, false;
    return true;
}

// What the picture becomes: its depth, the mode aimed at, its size and the
// screen it is padded to.
struct Plan {
    int bits = 8;
    std::optional<Mode> mode;
    bool fittedByDefault = false;
    Size size{0, 0};    // the source picture once resized
    Size screen{0, 0};  // the stored picture: the mode's screen, or `size`
    Palette palette = Palette::vgaDac;
};

std::optional<Plan> planFor(const Source& source, const Options& options, const std::vector<Rgb>& colours,
                            bool carryOverPcx, std::string& error) {
    const RgbImage& image = source.image;
    Plan plan;
    // A picture file keeps its depth where the adapter aimed at takes it; 0: not one.
    const int ownBits = source.pictureFile ? source.pictureFile->picture.bitsPerPixel : 0;
    const bool keepOwnBits = ownBits && (options.adapter.empty() || modeFor(options.adapter, ownBits));
    plan.bits = options.bits.value_or(
        keepOwnBits ? ownBits : defaultBits(colours, options.adapter, carryOverPcx, options.background));
    const std::string adapter = adapterAimedAt(options, {image.width, image.height}, plan.bits);
    plan.fittedByDefault = adapter != options.adapter;
    // Fitted by default: 256 colours, unless --bits says otherwise.
    if (plan.fittedByDefault && !options.bits && plan.bits != 1) plan.bits = 8;
    if (!adapter.empty()) {
        plan.mode = modeFor(adapter, plan.bits);
        if (!plan.mode)
            return error =
                       "--for=" + adapter + " takes pictures of " + depthsOf(adapter) + ", not " + bitsText(plan.bits),
                   std::nullopt;
    }
    const std::optional<Mode>& mode = plan.mode;
    plan.size = {image.width, image.height};
    if (mode && options.resize != Resize::none) {
        const bool larger = plan.size.width > mode->width || plan.size.height > mode->height;
        if (options.resize == Resize::fit || larger)
            plan.size = fittedSize(image.width, image.height, *mode, options.resize == Resize::fit);
    }
    const std::string size = sizeText(plan.size.width, plan.size.height);
    if (mode && (plan.size.width > mode->width || plan.size.height > mode->height))
        return error = "the picture is " + size + ", larger than " + std::string(mode->name) + " (use --resize=shrink)",
               std::nullopt;
    if (!fitsSomeMode(plan.size.width, plan.size.height, plan.bits))
        return error = "the picture is " + size + ", larger than any mode that shows " + std::to_string(plan.bits) +
                       "-bit pictures (use --for to fit it to an adapter)",
               std::nullopt;
    plan.screen = mode ? Size{mode->width, mode->height} : plan.size;
    plan.palette = mode ? mode->palette : plan.bits == 1 ? Palette::mono : Palette::vgaDac;
    return plan;
}

// The picture resampled, its colours fitted, and placed on the screen.
Made fittedPicture(const RgbImage& image, const Plan& plan, const Options& options) {
    const bool resized = plan.size.width != image.width || plan.size.height != image.height;
    const bool padded = plan.screen.width != plan.size.width || plan.screen.height != plan.size.height;
    const RgbImage fitted = resized ? resample(image, plan.size.width, plan.size.height) : image;
    // Entry 0 must be the background unless the picture covers the whole of
    // a known screen.
    const Background background{options.background, padded || !plan.mode};
    const double aspect = plan.mode ? pixelAspect(plan.mode->width, plan.mode->height) : 1.0;
    const FittedColours colours = fitColours(fitted, plan.bits, plan.palette, options.dither, background, aspect);
    IndexedImage indexed = colours.image;
    unsigned x = 0, y = 0;
    if (padded) {
        if (options.place == Place::centre) {
            x = (plan.screen.width - plan.size.width) / 2;
            y = (plan.screen.height - plan.size.height) / 2;
        }
        indexed = placed(indexed, plan.screen, x, y, backgroundIndex(indexed, options.background, plan.palette));
    }
    Made made = fromIndexed(indexed, plan.bits, plan.palette);
    made.reduced = colours.reduced;
    made.placedX = x;
    made.placedY = y;
    return made;
}

// How a picture file's own mode shows a pixel (height over width), from its
// depth and size as mkpicshow makes them: 8 bits within 320x200 is mode 13h;
// one bit within 640x200 the CGA, within 720x348 the Hercules card; the rest
// 640x480, square.
double ownAspect(const picture::Picture& pic) {
    if (pic.bitsPerPixel == 8 && pic.width <= 320 && pic.height <= 200) return pixelAspect(320, 200);
    if (pic.bitsPerPixel == 1 && pic.width <= 640 && pic.height <= 200) return pixelAspect(640, 200);
    if (pic.bitsPerPixel == 1 && pic.width <= 720 && pic.height <= 348) return pixelAspect(720, 348);
    return 1.0;
}

// A picture file's picture without the bands of entry 0 around it (the
// background its mode was padded with), at square pixels, as a source to fit;
// `filled`: it spans its screen one way, as a picture fitted to its mode does.
Source ownPicture(const Source& source, bool& filled) {
    const picture::Picture& pic = source.pictureFile->picture;
    unsigned left = pic.width, right = 0, top = pic.height, bottom = 0;
    for (unsigned y = 0; y < pic.height; ++y)
        for (unsigned x = 0; x < pic.width; ++x)
            if (pic.pixel(x, y) != 0) {
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
            }
    if (left >= right) left = 0, right = pic.width, top = 0, bottom = pic.height;  // all background
    filled = (left == 0 && right == pic.width) || (top == 0 && bottom == pic.height);
    Source own;
    own.image = {right - left, bottom - top, {}};
    for (unsigned y = top; y < bottom; ++y) {
        const auto row = source.image.rgb.begin() + long((std::size_t(y) * pic.width + left) * 3);
        own.image.rgb.insert(own.image.rgb.end(), row, row + long(std::size_t(right - left) * 3));
    }
    const double aspect = ownAspect(pic);
    if (aspect != 1.0)
        own.image =
            resample(own.image, own.image.width, unsigned(std::max(1L, std::lround(own.image.height * aspect))));
    return own;
}

}  // namespace

std::optional<Made> makePicture(const Source& source, const Options& options, std::string& error) {
    const RgbImage& image = source.image;
    const std::vector<Rgb> colours = distinctColours(image, 256);
    auto carried = carriedRaster(source);
    const auto plan = planFor(source, options, colours, carried.has_value(), error);
    if (!plan) return std::nullopt;

    // Rows are carried over only where the picture stays exactly as it is.
    const bool unchanged = plan->size.width == image.width && plan->size.height == image.height &&
                           plan->screen.width == image.width && plan->screen.height == image.height;
    const int ownBits = source.pictureFile ? source.pictureFile->picture.bitsPerPixel : 0;
    Made made;
    if (ownBits && plan->bits == ownBits && unchanged && plan->palette != Palette::ega64) {
        made = carryOverPicture(source);
        made.palette = plan->palette;
    } else if (carried && plan->bits == 8 && unchanged && plan->palette == Palette::vgaDac) {
        made = carryOver(*source.pcx, std::move(*carried));
    } else if (source.pictureFile) {
        // Fitted from its own picture, at the depth planned for it.
        bool filled = false;
        const Source own = ownPicture(source, filled);
        Options again = options;
        again.bits = plan->bits;
        // A picture that filled its screen fills the new one.
        if (filled && !options.resizeGiven) again.resize = Resize::fit;
        const auto ownPlan = planFor(own, again, distinctColours(own.image, 256), false, error);
        if (!ownPlan) return std::nullopt;
        made = fittedPicture(own.image, *ownPlan, again);
        made.placedWidth = ownPlan->size.width;
        made.placedHeight = ownPlan->size.height;
    } else {
        made = fittedPicture(image, *plan, options);
    }
    if (made.placedWidth == 0) {
        made.placedWidth = plan->size.width;
        made.placedHeight = plan->size.height;
    }
    made.fittedByDefault = plan->fittedByDefault;
    if (plan->mode) made.modeName = std::string(plan->mode->name);
    made.needsSuperVga = made.picture.bitsPerPixel == 8 && (made.picture.width > 320 || made.picture.height > 200);
    if (!rowsFit(made, error)) return std::nullopt;
    return made;
}

RgbImage shownImage(const Made& made) {
    const picture::Picture& pic = made.picture;
    const bool padded = !made.shownPixels.empty();
    const std::vector<uint8_t>& pixels = padded ? made.shownPixels : pic.pixels;
    RgbImage out{padded ? made.shownWidth : pic.width, pic.height, {}};
    out.rgb.reserve(pixels.size() * 3);
    for (uint8_t p : pixels) {
        Rgb c{pic.palette[3 * std::size_t(p)], pic.palette[3 * std::size_t(p) + 1],
              pic.palette[3 * std::size_t(p) + 2]};
        if (pic.bitsPerPixel == 1)
            c = p ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
        else
            c = shownColour(c, made.palette);
        out.rgb.insert(out.rgb.end(), {c.r, c.g, c.b});
    }
    return out;
}

}  // namespace mkpicshow
