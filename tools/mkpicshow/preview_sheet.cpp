/*
 * Draws with Magick++ and hands back plain RGB images: a text screen set from a string, and a
 * sheet of labelled tiles. Both draw on a Magick image and copy its pixels out at the end. Text
 * may fail for want of a font, so it is drawn inside a try block: the text screen then gives back
 * its fallback, and the sheet goes without that label.
 */
#include "tools/mkpicshow/preview.h"

#include <Magick++.h>

#include <sstream>

namespace mkpicshow {
namespace {

Magick::Image toMagick(const RgbImage& image) {
    return Magick::Image(image.width, image.height, "RGB", Magick::CharPixel, image.rgb.data());
}

RgbImage fromMagick(Magick::Image& image) {
    RgbImage out{unsigned(image.columns()), unsigned(image.rows()), {}};
    // The buffer must have its full size first, as the write fills it through a bare pointer.
    out.rgb.resize(std::size_t(out.width) * out.height * 3);
    image.write(0, 0, out.width, out.height, "RGB", Magick::CharPixel, out.rgb.data());
    return out;
}

// A fixed-pitch font, as a text screen has, where the system has one.
void useTextFont(Magick::Image& image, double points) {
    // Warnings no longer throw; errors still do, and the callers catch them.
    image.quiet(true);
    image.font("DejaVu-Sans-Mono");
    image.fontPointsize(points);
    image.fillColor(Magick::Color("#AAAAAA"));
    image.strokeColor(Magick::Color());
}

}  // namespace

RgbImage textScreen(const std::string& text, const RgbImage& fallback) {
    // 80 columns of 8 dots and 25 rows of 16 scan lines, as the VGA's text
    // mode has them.
    constexpr unsigned columns = 80, cellWidth = 8, cellHeight = 16;
    try {
        Magick::Image screen(Magick::Geometry(columns * cellWidth, 25 * cellHeight), Magick::Color("black"));
        useTextFont(screen, 13);
        std::istringstream lines(text);
        unsigned row = 0;
        for (std::string line; std::getline(lines, line) && row < 25;) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // An empty line still takes a row, through at == 0. A line of 80 characters takes one
            // row, one of 200 takes three, from 0, 80 and 160. Rows past the 25th are dropped.
            for (std::size_t at = 0; row < 25 && (at == 0 || at < line.size()); at += columns, ++row)
                if (at < line.size())
                    screen.annotate(line.substr(at, columns), Magick::Geometry(0, 0, 0, ssize_t(row * cellHeight + 2)),
                                    Magick::NorthWestGravity);
        }
        return fromMagick(screen);
    } catch (const Magick::Exception&) {
        return fallback;
    }
}

RgbImage contactSheet(const std::vector<std::pair<std::string, RgbImage>>& previews) {
    constexpr unsigned perRow = 5, tileWidth = 320, tileHeight = 240, gap = 8, label = 22;
    // Rounded up: 7 previews take 2 rows, which makes a sheet 8 + 5 * 328 = 1648 wide and 8 + 2 *
    // 270 = 548 high.
    const unsigned rows = unsigned((previews.size() + perRow - 1) / perRow);
    const unsigned across = unsigned(std::min<std::size_t>(previews.size(), perRow));
    Magick::Image sheet(Magick::Geometry(gap + across * (tileWidth + gap), gap + rows * (tileHeight + label + gap)),
                        Magick::Color("#202020"));
    for (std::size_t i = 0; i < previews.size(); ++i) {
        const auto x = ssize_t(gap + (i % perRow) * (tileWidth + gap));
        const auto y = ssize_t(gap + (i / perRow) * (tileHeight + label + gap));
        Magick::Image tile = toMagick(previews[i].second);
        Magick::Geometry size(tileWidth, tileHeight);
        // Lets the resize ignore the preview's own proportions, so that it fills its tile exactly.
        size.aspect(true);
        tile.resize(size);
        sheet.composite(tile, x, y, Magick::OverCompositeOp);
        // A try block for each label, so that a failure costs the label and not the tile already
        // placed.
        try {
            Magick::Image name(Magick::Geometry(tileWidth, label), Magick::Color("#202020"));
            useTextFont(name, 15);
            name.fillColor(Magick::Color("white"));
            name.annotate(previews[i].first, Magick::Geometry(tileWidth, label), Magick::CenterGravity);
            sheet.composite(name, x, y + ssize_t(tileHeight), Magick::OverCompositeOp);
        } catch (const Magick::Exception&) {
            // No font: the sheet keeps the machines' order, vga first.
        }
    }
    return fromMagick(sheet);
}

}  // namespace mkpicshow
