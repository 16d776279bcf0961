#include "terminal_kitty.h"

#include <glib.h>
#include <zlib.h>

#include <vector>

namespace picshow {
namespace {

// kitty takes the payload in chunks of at most 4096 base64 characters.
constexpr std::size_t chunkSize = 4096;

}  // namespace

std::string kittyImage(const emu::Frame& frame, int columns, int rows) {
    std::vector<Bytef> rgb;
    rgb.reserve(frame.pixels.size() * 3);
    for (uint32_t pixel : frame.pixels) {
        rgb.push_back(Bytef(pixel >> 16));
        rgb.push_back(Bytef(pixel >> 8));
        rgb.push_back(Bytef(pixel));
    }
    uLongf packedSize = compressBound(uLong(rgb.size()));
    std::vector<Bytef> packed(packedSize);
    // Level 1: the screen's runs of one colour pack well at the fastest level.
    if (compress2(packed.data(), &packedSize, rgb.data(), uLong(rgb.size()), 1) != Z_OK) return {};
    gchar* encoded = g_base64_encode(packed.data(), packedSize);
    const std::string payload(encoded);
    g_free(encoded);

    // a=T transmit and show; f=24 RGB; o=z zlib; i=1,p=1 the one image and
    // placement, replaced by the next; q=2 no replies; C=1 the cursor stays.
    std::string out = "\x1b_Ga=T,f=24,o=z,s=" + std::to_string(frame.width) + ",v=" + std::to_string(frame.height) +
                      ",c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + ",i=1,p=1,q=2,C=1";
    for (std::size_t at = 0; at < payload.size() || at == 0; at += chunkSize) {
        const bool more = at + chunkSize < payload.size();
        if (at > 0) out += "\x1b_G";
        out += more ? (at == 0 ? ",m=1;" : "m=1;") : (at == 0 ? ",m=0;" : "m=0;");
        out.append(payload, at, chunkSize);
        out += "\x1b\\";
        if (payload.empty()) break;
    }
    return out;
}

std::string kittyDeleteImage() { return "\x1b_Ga=d,d=I,i=1,q=2\x1b\\"; }

}  // namespace picshow
