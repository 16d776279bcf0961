// kitty's images as picshow sends them: the frame's size and the cells in
// the first chunk's keys, the payload in chunks of at most 4096 base64
// characters, and the RGB pixels back from the payload through a base64
// decoder of the test's own and zlib's inflate (not the compressor that
// wrote it).
#include "frontends/terminal_kitty.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <string_view>

namespace picshow {
namespace {

struct Chunk {
    std::map<std::string, std::string> keys;
    std::string payload;
};

// The graphics commands of `out`: ESC _ G keys ; payload ESC \.
std::vector<Chunk> chunksOf(std::string_view out) {
    std::vector<Chunk> chunks;
    while (!out.empty()) {
        EXPECT_TRUE(out.starts_with("\x1b_G")) << out.substr(0, 20);
        const auto semicolon = out.find(';'), end = out.find("\x1b\\");
        if (!out.starts_with("\x1b_G") || semicolon == out.npos || end == out.npos || end < semicolon) return {};
        Chunk chunk;
        std::string_view keys = out.substr(3, semicolon - 3);
        while (!keys.empty()) {
            const auto comma = std::min(keys.find(','), keys.size());
            const std::string_view pair = keys.substr(0, comma);
            const auto equals = pair.find('=');
            chunk.keys[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
            keys.remove_prefix(std::min(keys.size(), comma + 1));
        }
        chunk.payload = out.substr(semicolon + 1, end - semicolon - 1);
        chunks.push_back(chunk);
        out.remove_prefix(end + 2);
    }
    return chunks;
}

std::vector<uint8_t> fromBase64(std::string_view text) {
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=')
            break;
        else {
            ADD_FAILURE() << "not a base64 digit: " << int(c);
            return {};
        }
        bits = bits << 6 | uint32_t(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(uint8_t(bits >> count));
        }
    }
    EXPECT_EQ(text.size() % 4, 0u) << "base64 text is padded to groups of four";
    return bytes;
}

struct KittyCase {
    int width, height;
};

void PrintTo(const KittyCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class KittyImage : public ::testing::TestWithParam<KittyCase> {};

TEST_P(KittyImage, CarriesTheFramesPixelsInChunks) {
    const KittyCase c = GetParam();
    emu::Frame frame{.width = c.width, .height = c.height, .graphics = true, .pixels = {}};
    // Pseudo-random colours: the stream does not shrink to a few bytes.
    uint32_t state = 12345;
    for (int i = 0; i < c.width * c.height; ++i) {
        state = state * 1103515245u + 12345u;
        frame.pixels.push_back((state >> 8) & 0xFFFFFF);
    }
    const auto chunks = chunksOf(kittyImage(frame, 40, 15));
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks[0].keys.at("a"), "T");
    EXPECT_EQ(chunks[0].keys.at("f"), "24");
    EXPECT_EQ(chunks[0].keys.at("o"), "z");
    EXPECT_EQ(chunks[0].keys.at("s"), std::to_string(c.width));
    EXPECT_EQ(chunks[0].keys.at("v"), std::to_string(c.height));
    EXPECT_EQ(chunks[0].keys.at("c"), "40");
    EXPECT_EQ(chunks[0].keys.at("r"), "15");
    std::string payload;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].keys.at("m"), i + 1 < chunks.size() ? "1" : "0") << "chunk " << i;
        EXPECT_LE(chunks[i].payload.size(), 4096u) << "chunk " << i;
        if (i + 1 < chunks.size()) {
            EXPECT_EQ(chunks[i].payload.size(), 4096u) << "chunk " << i;
        }
        payload += chunks[i].payload;
    }
    const std::vector<uint8_t> packed = fromBase64(payload);
    std::vector<uint8_t> rgb(frame.pixels.size() * 3 + 1);
    uLongf size = uLongf(rgb.size());
    ASSERT_EQ(uncompress(rgb.data(), &size, packed.data(), uLong(packed.size())), Z_OK);
    rgb.resize(size);
    std::vector<uint8_t> expected;
    for (uint32_t pixel : frame.pixels)
        expected.insert(expected.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
    EXPECT_TRUE(rgb == expected);
}

// Sizes whose streams end at each place in a base64 group, and a screen
// that takes many chunks.
INSTANTIATE_TEST_SUITE_P(Sizes, KittyImage,
                         ::testing::Values(KittyCase{1, 1}, KittyCase{2, 1}, KittyCase{3, 1}, KittyCase{7, 5},
                                           KittyCase{320, 200}));

}  // namespace
}  // namespace picshow
