#include "frontends/terminal_kitty.h"

#include "frontends/zlib_stream.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace picshow {
namespace {

// kitty takes the payload in chunks of at most 4096 base64 characters.
constexpr std::size_t chunkSize = 4096;

constexpr std::string_view base64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Base64 with "=" padding: each three bytes as four digits of six bits.
std::string base64(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - at);
        uint32_t group = uint32_t(bytes[at]) << 16;
        if (n > 1) group |= uint32_t(bytes[at + 1]) << 8;
        if (n > 2) group |= bytes[at + 2];
        for (std::size_t digit = 0; digit < 4; ++digit)
            out += digit <= n ? base64Digits[(group >> (18 - 6 * digit)) & 0x3F] : '=';
    }
    return out;
}

}  // namespace

std::string kittyImage(const emu::Frame& frame, int columns, int rows) {
    std::vector<uint8_t> rgb;
    rgb.reserve(frame.pixels.size() * 3);
    for (uint32_t pixel : frame.pixels) {
        rgb.push_back(uint8_t(pixel >> 16));
        rgb.push_back(uint8_t(pixel >> 8));
        rgb.push_back(uint8_t(pixel));
    }
    const auto packed = zlibStream(rgb);
    if (!packed) return {};
    const std::string payload = base64(*packed);

    // a=T transmit and show; f=24 RGB; o=z zlib; i=1,p=1 the one image and
    // placement, replaced by the next; q=2 no replies; C=1 the cursor stays.
    std::string out = "\x1b_Ga=T,f=24,o=z,s=" + std::to_string(frame.width) + ",v=" + std::to_string(frame.height) +
                      ",c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + ",i=1,p=1,q=2,C=1";
    // A zlib stream is never empty: there is always a first chunk, which
    // carries the keys above; the others start a command of their own.
    for (std::size_t at = 0; at < payload.size(); at += chunkSize) {
        out += at == 0 ? "," : "\x1b_G";
        out += at + chunkSize < payload.size() ? "m=1;" : "m=0;";
        out.append(payload, at, chunkSize);
        out += "\x1b\\";
    }
    return out;
}

std::string kittyDeleteImage() { return "\x1b_Ga=d,d=I,i=1,q=2\x1b\\"; }

}  // namespace picshow
