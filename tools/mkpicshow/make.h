// From a source picture and the options to the picture the viewer will show:
// depth and mode, size, colours, coded rows, and the row limits checked.
#pragma once

#include "tools/mkpicshow/input.h"
#include "tools/mkpicshow/mkpicshow_options.h"
#include "tools/picture/picture_file.h"

#include <optional>
#include <string>

namespace mkpicshow {

struct Made {
    picture::Picture picture;     // pixels are palette indices
    std::vector<uint8_t> raster;  // the rows as the file stores them
    std::vector<std::size_t> rowLengths;
    Palette palette = Palette::vgaDac;  // which display's colours were fitted
    std::string modeName;               // the mode aimed at, if any
    bool fittedByDefault = false;       // no --for, and the picture fitted no mode
    // Where the source picture lies in the stored one, which is padded with
    // the background to the mode's screen.
    unsigned placedX = 0, placedY = 0, placedWidth = 0, placedHeight = 0;
    bool carriedOver = false;  // an 8-bit PCX's or a picture file's rows taken as they were
    // Rows longer than the width (a PCX's padding) are shown whole: every
    // decoded byte of a row, `shownWidth` of them.
    unsigned shownWidth = 0;
    std::vector<uint8_t> shownPixels;
    bool reduced = false;  // colours had to be reduced
    // 256 colours beyond 320x200: shown whole only by a super VGA mode, which
    // the viewer sets only with its switch.
    bool needsSuperVga = false;
};

// The viewer's switches for its super VGA modes, for messages.
constexpr const char* superVgaSwitches = "/PAR, /ATI, /TRI, /TNG or /OAK";

// std::nullopt and a one-line reason when no valid picture can be made.
std::optional<Made> makePicture(const Source& source, const Options& options, std::string& error);

// The picture as its display shows it.
RgbImage shownImage(const Made& made);

}  // namespace mkpicshow
