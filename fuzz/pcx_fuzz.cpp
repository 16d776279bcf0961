// mkpicshow's PCX reader: header, scan lines and the 256-colour palette,
// decoded to true colour and, for 8-bit pictures, taken as layout rows.
#include "tools/mkpicshow/pcx.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> bytes{data, size};
    if (!mkpicshow::looksLikePcx(bytes)) return 0;
    std::string error;
    const auto pcx = mkpicshow::parsePcx(bytes, error);
    if (!pcx) return 0;
    const auto image = mkpicshow::decodePcx(*pcx, error);
    if (image && image->rgb.size() != std::size_t(image->width) * image->height * 3)
        std::abort();  // the decoded picture must be whole
    if (const auto raster = mkpicshow::layoutRaster(*pcx); raster && raster->size() > size)
        std::abort();  // carried rows come from the file's own bytes
    return 0;
}
