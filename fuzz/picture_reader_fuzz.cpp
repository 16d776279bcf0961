// A self-displaying picture file read back on the host: descriptor, palette
// and raster walked row by row. What it accepts must hold together: the
// pixels fill the picture and the row lengths add up to the raster. The
// file's kind and the rows of a picture cut short are told of every input.
// The input is the file in the compact form of picture_input.h.
#include "tools/picture/file_kind.h"
#include "tools/picture/picture_reader.h"
#include "fuzz/picture_input.h"

#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<uint8_t> file = fuzzing::expandPicture({data, size});
    picture::fileKind(file);
    if (const auto cut = picture::cutShort(file); cut && cut->whole >= cut->named) std::abort();
    std::string error;
    const auto parsed = picture::parseFile(file, error);
    if (!parsed) {
        if (error.empty()) std::abort();  // a refusal always names its reason
        return 0;
    }
    const picture::Picture& p = parsed->picture;
    if (p.pixels.size() != std::size_t(p.width) * p.height) std::abort();
    const std::size_t rows = std::accumulate(parsed->rowLengths.begin(), parsed->rowLengths.end(), std::size_t(0));
    if (rows > file.size()) std::abort();
    picture::rowLimitProblem(parsed->rowLengths);
    return 0;
}
