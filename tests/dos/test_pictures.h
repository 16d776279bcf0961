// Pictures that the DOSBox tests show: every kind of row the layout holds
// (1, 3, 4 and 8 bits, raw and coded), pictures wider and taller than the
// screens, shorter ones, and rasters longer than 64 KB.
#pragma once

#include "tools/picture/picture_file.h"

#include <string>
#include <vector>

namespace testpictures {

struct Sample {
    std::string name;  // for messages
    int bitsPerPixel;
    uint16_t width;
    uint16_t height;
    bool coded;
    std::size_t keptRasterBytes = 0;  // a file cut short after this many raster bytes; 0: whole
};

// Pixels with long runs, single bytes of C0h and above, gradients and
// patterns that differ from row to row and column to column; a palette whose
// colours differ in the DAC's 6 bits and, for 16 colours, on the EGA.
picture::Picture make(const Sample& sample);

// The file with the DOS viewer in front of it; a file cut short keeps an
// executable header that tells its true size.
std::vector<uint8_t> file(const Sample& sample, const std::vector<uint8_t>& stub);

// A coded 8-bit picture of 640 by 480 whose rows hold the codings that the
// encoder never writes: codes of C0h, runs that pass the row's end, rows
// that end in literal bytes; and, at the rows that cross from one 64 KB bank
// into the next on a 640-pixel screen (102, 204, 307, 409), a run across the
// bank's end, a run and a literal stretch ending exactly on it, a literal
// stretch across it and a code of C0h right at it.
struct CodedRaster {
    picture::Picture picture;  // the descriptor's fields; no pixels
    std::vector<uint8_t> raster;
};
CodedRaster oddCodings();

// Its file; cut short after `keptRasterBytes` raster bytes when not 0.
std::vector<uint8_t> file(const CodedRaster& coded, const std::vector<uint8_t>& stub, std::size_t keptRasterBytes = 0);

std::vector<uint8_t> readFile(const std::string& path);

}  // namespace testpictures
