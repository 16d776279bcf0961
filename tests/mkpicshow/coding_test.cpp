// The row coding and the file layout as written: runs, header size fields,
// descriptor values, and the delivered picture itself.
#include "tools/picture/picture_file.h"
#include "tools/picture/picture_reader.h"
#include "tests/mkpicshow/mkpicshow_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <set>

namespace {

using Bytes = std::vector<uint8_t>;

// Decodes one coded plane row by the rules alone, reporting every way it
// may break them; independent of the library's reader.
struct Checked {
    Bytes decoded;
    std::size_t consumed = 0;
    bool runPastEnd = false, zeroRun = false, highLiteral = false;
    std::size_t longest = 0;
};

Checked decodePlane(const Bytes& coded, std::size_t at, std::size_t length) {
    Checked c;
    std::size_t i = at;
    while (c.decoded.size() < length && i < coded.size()) {
        const uint8_t b = coded[i++];
        if (b >= 0xC0) {
            const std::size_t n = b & 0x3F;
            c.zeroRun |= n == 0;
            c.runPastEnd |= c.decoded.size() + n > length;
            c.longest = std::max(c.longest, n);
            c.decoded.insert(c.decoded.end(), n, coded.at(i++));
        } else {
            c.decoded.push_back(b);
        }
    }
    c.consumed = i - at;
    return c;
}

Bytes repeat(std::size_t n, uint8_t v) { return Bytes(n, v); }
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct RunCase {
    const char* name;
    Bytes plane;
    Bytes expected;  // empty: only the rules are checked
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class Runs : public ::testing::TestWithParam<RunCase> {};

TEST_P(Runs, FollowTheRules) {
    const RunCase& c = GetParam();
    const Bytes coded = picture::encodeRuns(c.plane);
    const Checked d = decodePlane(coded, 0, c.plane.size());
    EXPECT_EQ(d.decoded, c.plane);
    EXPECT_EQ(d.consumed, coded.size());
    EXPECT_FALSE(d.runPastEnd);
    EXPECT_FALSE(d.zeroRun);
    EXPECT_LE(d.longest, 63u);
    // Every byte of C0h or above stands behind a run code.
    for (std::size_t i = 0; i < coded.size(); ++i) {
        if (coded[i] >= 0xC0) {
            ++i;
        } else {
            EXPECT_LT(coded[i], 0xC0);
        }
    }
    if (!c.expected.empty()) {
        EXPECT_EQ(coded, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Coding, Runs,
    ::testing::Values(RunCase{"blackRowOf289", repeat(289, 0), {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xE5, 0}},
                      RunCase{"singleHighByte", {0xC0}, {0xC1, 0xC0}},
                      RunCase{"highBytesAlone", {0xFF, 0x12, 0xC5}, {0xC1, 0xFF, 0x12, 0xC1, 0xC5}},
                      RunCase{"literalBelowC0", {0xBF, 0x00, 0x7F}, {0xBF, 0x00, 0x7F}},
                      RunCase{"sixtyThree", repeat(63, 7), {0xFF, 7}},
                      RunCase{"sixtyFour", repeat(64, 7), {0xFF, 7, 7}},
                      RunCase{"sixtyFourHigh", repeat(64, 0xD0), {0xFF, 0xD0, 0xC1, 0xD0}},
                      RunCase{"pairs", {5, 5, 6, 6}, {0xC2, 5, 0xC2, 6}},
                      RunCase{"longMixed", join({repeat(200, 0xEE), {1, 2, 3}, repeat(130, 9), {0xC0}}), {}},
                      RunCase{"empty", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows of a planar picture: each plane row is coded alone, so no run carries
// from plane 3 of one row into plane 0 of the next, or across planes.
TEST(Coding, PlaneRowsAreCodedApart) {
    picture::Picture pic;
    pic.width = 20;  // 3 bytes a plane
    pic.height = 3;
    pic.bitsPerPixel = 4;
    pic.pixels.assign(60, 15);  // every plane all ones: FFh bytes with 4 pad bits
    for (unsigned x = 16; x < 20; ++x) pic.pixels[x] = 0;
    const Bytes raster = picture::raster(pic);
    std::size_t at = 0;
    for (unsigned row = 0; row < 3; ++row)
        for (int plane = 0; plane < 4; ++plane) {
            const Checked d = decodePlane(raster, at, 3);
            ASSERT_EQ(d.decoded.size(), 3u);
            EXPECT_FALSE(d.runPastEnd);
            const uint8_t last = row == 0 ? 0x00 : 0xF0;  // pad bits are zero
            EXPECT_EQ(d.decoded, (Bytes{0xFF, 0xFF, last})) << "row " << row << " plane " << plane;
            at += d.consumed;
        }
    EXPECT_EQ(at, raster.size());
}

// A row that the pixels do not hold is refused, never read past their end.
TEST(Coding, ARowOutsideThePixelsIsRefused) {
    picture::Picture pic;
    pic.width = 20;
    pic.height = 3;
    pic.bitsPerPixel = 8;
    pic.pixels.assign(50, 7);  // two and a half rows
    EXPECT_EQ(picture::decodedPlanes(pic, 1).front(), Bytes(20, 7));
    EXPECT_THROW(picture::decodedPlanes(pic, 2), std::invalid_argument);
    pic.bitsPerPixel = 4;
    EXPECT_THROW(picture::decodedPlanes(pic, 2), std::invalid_argument);
    EXPECT_THROW(picture::raster(pic), std::invalid_argument);
}

uint16_t word(const Bytes& f, std::size_t at) { return uint16_t(f[at] | f[at + 1] << 8); }

// The fixed parts of the layout and the two size fields, for files of
// lengths that end exactly on a page and inside one.
struct LayoutCase {
    const char* name;
    uint16_t width, height;
    int16_t bits;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, HeaderAndDescriptor) {
    const LayoutCase& c = GetParam();
    picture::Picture pic;
    pic.width = c.width;
    pic.height = c.height;
    pic.bitsPerPixel = c.bits;
    pic.pixels.resize(std::size_t(c.width) * c.height);
    for (std::size_t i = 0; i < pic.pixels.size(); ++i)
        pic.pixels[i] = uint8_t((i * 7) % (c.bits == 8 ? 256 : 1 << c.bits));
    for (int i = 0; i < 768; ++i) pic.palette[std::size_t(i)] = uint8_t(i);
    const Bytes f = picture::buildFile(pic);

    EXPECT_EQ(f[0], 'M');
    EXPECT_EQ(f[1], 'Z');
    EXPECT_EQ(word(f, 0x02), f.size() % 512);
    EXPECT_EQ(word(f, 0x04), f.size() / 512 + (f.size() % 512 ? 1 : 0));
    const std::pair<std::size_t, uint16_t> fixed[] = {{0x06, 0},      {0x08, 4},      {0x0A, 0}, {0x0C, 0xFFFF},
                                                      {0x0E, 0x0222}, {0x10, 0x0200}, {0x12, 0}, {0x14, 0},
                                                      {0x16, 0},      {0x18, 0x0040}, {0x1A, 0}};
    for (auto [at, value] : fixed) EXPECT_EQ(word(f, at), value) << "header offset " << at;
    for (std::size_t i = 0x1C; i < 0x40; ++i) EXPECT_EQ(f[i], 0) << "reserved byte " << i;

    const std::size_t d = 64;
    EXPECT_EQ((Bytes{f[d], f[d + 1], f[d + 2]}), (Bytes{0xE9, 0x5C, 0x12}));
    EXPECT_EQ(word(f, d + 0x03), 0xA7CE);
    EXPECT_EQ(word(f, d + 0x05), 1);
    EXPECT_EQ(word(f, d + 0x07), 3);
    EXPECT_EQ(word(f, d + 0x09), 0x2419);
    EXPECT_EQ(word(f, d + 0x0B), c.width);
    EXPECT_EQ(word(f, d + 0x0D), c.height);
    const uint16_t lineBytes = c.bits == 8 ? c.width : uint16_t((c.width + 7) / 8);
    EXPECT_EQ(word(f, d + 0x0F), lineBytes);
    EXPECT_EQ(word(f, d + 0x11), uint16_t(c.bits));
    EXPECT_EQ(word(f, d + 0x13), 2);
    for (std::size_t i = 0x15; i < 0x1D; ++i) EXPECT_EQ(f[d + i], 0);
    EXPECT_EQ(std::string(f.begin() + d + 0x1D, f.begin() + d + 0x1D + 25),
              std::string("Imagiforge 6.1") + std::string(11, '\0'));
    for (int i = 0; i < 768; ++i) EXPECT_EQ(f[d + 0x36 + std::size_t(i)], uint8_t(i));
    for (std::size_t i = 0x2220; i < 0x2420; ++i) ASSERT_EQ(f[d + i], 0) << "stack area byte " << i;

    // The raster from image offset 2420h decodes to the pixels, row by row.
    std::size_t at = d + 0x2420;
    const std::size_t planeBytes = c.bits == 8 ? c.width : (c.width + 7) / 8;
    const int planes = c.bits == 8 || c.bits == 1 ? 1 : c.bits;
    const Bytes all(f.begin(), f.end());
    for (unsigned row = 0; row < c.height; ++row)
        for (int plane = 0; plane < planes; ++plane) {
            const Checked r = decodePlane(all, at, planeBytes);
            ASSERT_EQ(r.decoded.size(), planeBytes);
            ASSERT_FALSE(r.runPastEnd);
            for (unsigned x = 0; x < c.width; ++x) {
                const uint8_t p = pic.pixel(x, row);
                const unsigned shown = c.bits == 8 ? r.decoded[x] : (r.decoded[x / 8] >> (7 - x % 8)) & 1;
                const unsigned wanted = c.bits == 8 ? p : (p >> plane) & 1;
                ASSERT_EQ(shown, wanted) << "row " << row << " plane " << plane << " x " << x;
            }
            at += r.consumed;
        }
    EXPECT_EQ(at, f.size());
}

INSTANTIATE_TEST_SUITE_P(Coding, Layout,
                         ::testing::Values(LayoutCase{"eightBits", 289, 197, 8}, LayoutCase{"fourPlanes", 37, 11, 4},
                                           LayoutCase{"threePlanes", 640, 3, 3}, LayoutCase{"onePlane", 17, 9, 1},
                                           LayoutCase{"twoPlanes", 8, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Coding, RowLimits) {
    const std::vector<std::size_t> fine{56288, 9233};
    EXPECT_FALSE(picture::rowLimitProblem(fine));
    const std::vector<std::size_t> firstTooLong{56289, 10};
    EXPECT_TRUE(picture::rowLimitProblem(firstTooLong));
    const std::vector<std::size_t> pairFits{100, 32760, 32761};
    EXPECT_FALSE(picture::rowLimitProblem(pairFits));
    const std::vector<std::size_t> pairTooLong{100, 32760, 32762};
    EXPECT_TRUE(picture::rowLimitProblem(pairTooLong));
}

// The picture that the delivered picshow carries.
TEST(Delivered, PictureFile) {
    const Bytes f = mktest::readBytes(QIRA_DELIVERED_PICTURE);
    ASSERT_GT(f.size(), 64u + 0x2420);
    EXPECT_EQ(word(f, 0x02), f.size() % 512);
    EXPECT_EQ(word(f, 0x04), (f.size() + 511) / 512);
    const std::size_t d = 64;
    EXPECT_EQ(word(f, d + 0x0B), 289);
    EXPECT_EQ(word(f, d + 0x0D), 197);
    EXPECT_EQ(word(f, d + 0x0F), 289);
    EXPECT_EQ(word(f, d + 0x11), 8);
    EXPECT_EQ(word(f, d + 0x13), 2);
    // The first row: 289 pixels of palette index 0.
    const Bytes firstRow{0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xE5, 0};
    EXPECT_EQ(Bytes(f.begin() + d + 0x2420, f.begin() + d + 0x2420 + 10), firstRow);

    std::size_t at = d + 0x2420;
    std::set<uint8_t> used;
    std::size_t longest = 0;
    for (unsigned row = 0; row < 197; ++row) {
        const Checked r = decodePlane(f, at, 289);
        ASSERT_EQ(r.decoded.size(), 289u) << "row " << row;
        ASSERT_FALSE(r.runPastEnd || r.zeroRun) << "row " << row;
        longest = std::max(longest, r.longest);
        used.insert(r.decoded.begin(), r.decoded.end());
        at += r.consumed;
    }
    EXPECT_EQ(at, f.size());
    EXPECT_LE(longest, 63u);
    EXPECT_GE(used.size(), 240u) << "the picture should use the 256 colours";
    // The colours are distinct as a VGA shows them (6 bits a component).
    std::set<uint32_t> shown;
    for (uint8_t i : used)
        shown.insert(uint32_t(f[d + 0x36 + 3 * i] >> 2) << 12 | uint32_t(f[d + 0x37 + 3 * i] >> 2) << 6 |
                     f[d + 0x38 + 3 * i] >> 2);
    EXPECT_EQ(shown.size(), used.size());
}

// Reading files back: what buildFile wrote parses to the same picture, and
// files that break the layout are refused with the reason.
TEST(Reader, ReadsBackWhatWasWritten) {
    for (int16_t bits : {1, 2, 3, 4, 8}) {
        picture::Picture pic;
        pic.width = 45;
        pic.height = 7;
        pic.bitsPerPixel = bits;
        const unsigned colours = bits == 8 ? 256 : 1u << bits;
        for (unsigned i = 0; i < 45u * 7; ++i) pic.pixels.push_back(uint8_t((i / 5 * 3) % colours));
        pic.palette[5] = 99;
        std::string error;
        const auto parsed = picture::parseFile(picture::buildFile(pic), error);
        ASSERT_TRUE(parsed) << error;
        EXPECT_EQ(parsed->picture.pixels, pic.pixels) << bits << " bits";
        EXPECT_EQ(parsed->picture.palette, pic.palette);
        EXPECT_EQ(parsed->rowLengths.size(), 7u);
        EXPECT_EQ(parsed->pages, (parsed->fileSize + 511) / 512);
    }
}

TEST(Reader, RefusesBrokenFiles) {
    picture::Picture pic;
    pic.width = 10;
    pic.height = 2;
    pic.pixels.assign(20, 3);
    const Bytes good = picture::buildFile(pic);  // rows: CA 03, CA 03
    const std::size_t raster = 64 + 0x2420;
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"cutShort", [](Bytes& f) { f.pop_back(); }, "ends inside a run"},
        // One code per row at the least: 2 rows cannot fit in 1 byte.
        {"rowsMissing", [&](Bytes& f) { f.resize(raster + 1); }, "takes at least 2 raster bytes; the file holds 1"},
        {"cutInsideARow", [](Bytes& f) { f[f.size() - 2] = 0xC5; }, "ends inside"},
        // Claims checked before anything is decoded or allocated.
        {"hugeClaim", [](Bytes& f) { f[64 + 0x0B] = f[64 + 0x0C] = f[64 + 0x0D] = f[64 + 0x0E] = 0xFF; },
         "claims 65535x65535"},
        {"widerThanItsRows", [](Bytes& f) { f[64 + 0x0F] = 4; }, "wider than its rows of 4 bytes"},
        {"runPastRowEnd", [&](Bytes& f) { f[raster] = 0xCB; }, "past its plane row"},
        {"runOfNothing", [&](Bytes& f) { f[raster] = 0xC0; }, "run of 0"},
        {"bytesBehind", [](Bytes& f) { f.push_back(0); }, "behind the last row"},
        {"noSignature", [](Bytes& f) { f[0] = 'X'; }, "MZ"},
        {"tooShort", [](Bytes& f) { f.resize(100); }, "shorter"},
    };
    for (const Case& c : cases) {
        Bytes f = good;
        c.damage(f);
        std::string error;
        EXPECT_FALSE(picture::parseFile(f, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
