// Pictures that cannot be made: a clear message, exit status 1 (2 for a
// command line that makes no sense), and no output file, not even a partial
// one; an existing output is left as it was.
#include "tests/mkpicshow/mkpicshow_support.h"

#include "tests/common/hostile_name.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// An 8-bit PCX of `width` pixels in rows of `bytesPerLine`, every row coded
// by `row`, with a grey palette; the rows follow the layout's coding.
std::vector<uint8_t> pcx(unsigned width, unsigned bytesPerLine, unsigned height,
                         const std::function<std::vector<uint8_t>(unsigned)>& row) {
    std::vector<uint8_t> f(128, 0);
    f[0] = 0x0A, f[1] = 5, f[2] = 1, f[3] = 8;
    f[8] = uint8_t(width - 1), f[9] = uint8_t((width - 1) >> 8);
    f[10] = uint8_t(height - 1), f[11] = uint8_t((height - 1) >> 8);
    f[65] = 1, f[66] = uint8_t(bytesPerLine), f[67] = uint8_t(bytesPerLine >> 8);
    for (unsigned y = 0; y < height; ++y) {
        const auto r = row(y);
        f.insert(f.end(), r.begin(), r.end());
    }
    f.push_back(0x0C);
    for (int i = 0; i < 256; ++i) f.insert(f.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    return f;
}

// A coded row of `bytes` pixels: `literal` of them single high bytes (two
// stored bytes each), the rest zero runs; `oneMore` ends it with a plain
// zero byte instead of the last run's last copy, one stored byte more.
std::vector<uint8_t> codedRow(unsigned bytes, unsigned literal, bool oneMore = false) {
    std::vector<uint8_t> r;
    for (unsigned i = 0; i < literal; ++i) r.insert(r.end(), {0xC1, uint8_t(0xC0 + i % 64)});
    for (unsigned left = bytes - literal; left;) {
        const unsigned n = std::min(left, 63u);
        r.insert(r.end(), {uint8_t(0xC0 | n), 0});
        left -= n;
    }
    if (oneMore) {
        r[r.size() - 2] = uint8_t(r[r.size() - 2] - 1);
        r.push_back(0);
    }
    return r;
}

struct ErrorCase {
    const char* name;
    std::function<void(const std::filesystem::path& input)> makeInput;  // empty: no input file at all
    std::vector<std::string> options;
    int status;
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class Refused : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Refused, WithAMessageAndNothingWritten) {
    const ErrorCase& c = GetParam();
    mktest::TempDir dir;
    const auto input = dir / "input";
    if (c.makeInput) c.makeInput(input);
    for (const std::string output : {"NEW.EXE", "OLD.EXE"}) {
        if (output == "OLD.EXE") writeFile(dir / output, {1, 2, 3});
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {input.string(), (dir / output).string()});
        const auto run = mktest::runMkpicshow(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (output == "NEW.EXE") {
            EXPECT_FALSE(std::filesystem::exists(dir / output));
        } else {
            EXPECT_EQ(mktest::readBytes(dir / output), (std::vector<uint8_t>{1, 2, 3}));
        }
    }
    // No temporary file is left behind either.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, (c.makeInput ? 2u : 1u));
}

void picture(const std::filesystem::path& path, unsigned w, unsigned h) {
    mktest::writePpm(path, mktest::makeImage(w, h, [](unsigned x, unsigned y) { return (x * 7 + y * 13) * 0x10203u; }));
}

INSTANTIATE_TEST_SUITE_P(
    Mkpicshow, Refused,
    ::testing::Values(
        ErrorCase{"missingInput", {}, {}, 1, "cannot open"},
        ErrorCase{"notAPicture",
                  [](auto& p) {
                      writeFile(p, {'h', 'e', 'l', 'l', 'o', '\n'});
                  },
                  {},
                  1,
                  "not a picture"},
        ErrorCase{"emptyFile", [](auto& p) { writeFile(p, {}); }, {}, 1, "empty"},
        ErrorCase{"truncatedPcxHeader",
                  [](auto& p) {
                      writeFile(p, std::vector<uint8_t>{0x0A, 5, 1, 8});
                  },
                  {},
                  1,
                  "not a picture"},
        ErrorCase{
            "largerThanAnyMode", [](auto& p) { picture(p, 800, 600); }, {"--resize=none"}, 1, "larger than any mode"},
        ErrorCase{"tallerThanAnyMode",
                  [](auto& p) { picture(p, 100, 481); },
                  {"--resize", "none"},
                  1,
                  "larger than any mode"},
        ErrorCase{"largerThanTheMode",
                  [](auto& p) { picture(p, 400, 300); },
                  {"--for=vga", "--resize=none"},
                  1,
                  "larger than VGA 320x200"},
        ErrorCase{"egaTakesNoEightBits",
                  [](auto& p) { picture(p, 10, 10); },
                  {"--for=ega", "--bits=8"},
                  2,
                  "--for=ega takes pictures of 2 to 4 bits, not 8 bits"},
        ErrorCase{"cgaTakesOneBit",
                  [](auto& p) { picture(p, 10, 10); },
                  {"--for=cga", "--bits=4"},
                  2,
                  "--for=cga takes pictures of 1 bit, not 4 bits"},
        ErrorCase{"vgaTakesNoOneBit",
                  [](auto& p) { picture(p, 10, 10); },
                  {"--for=vga", "--bits=1"},
                  2,
                  "2 to 4 or 8 bits, not 1 bit"},
        ErrorCase{"firstRowTooLong",
                  [](auto& p) { writeFile(p, pcx(320, 30000, 2, [](unsigned) { return codedRow(30000, 28200); })); },
                  {},
                  1,
                  "the first row takes"},
        ErrorCase{"adjacentRowsTooLong",
                  [](auto& p) {
                      writeFile(p, pcx(320, 30000, 3, [](unsigned y) { return codedRow(30000, y == 0 ? 0 : 16400); }));
                  },
                  {},
                  1,
                  "rows 1 and 2 take"},
        ErrorCase{"unknownAdapter", [](auto& p) { picture(p, 10, 10); }, {"--for=mda"}, 2, "--for takes"},
        ErrorCase{"badBits", [](auto& p) { picture(p, 10, 10); }, {"--bits=5"}, 2, "--bits takes"},
        ErrorCase{"badPreview", [](auto& p) { picture(p, 10, 10); }, {"--preview=vga"}, 2, "--preview takes"},
        ErrorCase{"dumpCannotBeWritten",
                  [](auto& p) { picture(p, 10, 10); },
                  {"--dump=/nonexistent/d.ppm"},
                  1,
                  "cannot write"},
        ErrorCase{"unknownMachine", [](auto& p) { picture(p, 10, 10); }, {"--preview=pdp11:x.png"}, 2, "pdp11"}),
    [](const auto& info) { return std::string(info.param.name); });

// Row lengths right at the limits are accepted.
TEST(Mkpicshow, RowsAtTheLimits) {
    mktest::TempDir dir;
    // First row: 56,288 stored bytes exactly (28,144 two-byte codes).
    writeFile(dir / "a.pcx", pcx(320, 28144, 1, [](unsigned) { return codedRow(28144, 28144); }));
    auto run = mktest::runMkpicshow({(dir / "a.pcx").string(), (dir / "A.EXE").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // Two rows of 32,760 and 32,761 bytes: 65,521 together.
    writeFile(dir / "b.pcx", pcx(320, 32000, 3, [](unsigned y) { return codedRow(32000, y ? 16128 : 0, y == 2); }));
    run = mktest::runMkpicshow({(dir / "b.pcx").string(), (dir / "B.EXE").string()});
    EXPECT_EQ(run.status, 0) << run.err;
}

// File names and option values that hold what a terminal acts on, in every
// message that names them: escaped, never raw.
TEST(Mkpicshow, PrintsNamesAndValuesWithControlBytesEscaped) {
    using testcommon::hostileName;
    mktest::TempDir dir;
    picture(dir / "in.ppm", 32, 20);
    const auto compressed = dir / ("drawing" + hostileName + ".svgz");
    std::ofstream(compressed, std::ios::binary) << "\x1F\x8B compressed";
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{(dir / ("missing" + hostileName)).string(), (dir / "OUT.EXE").string()}, 1},
        {{compressed.string(), (dir / "OUT.EXE").string()}, 1},  // refused before the image library reads it
        {{(dir / "in.ppm").string(), (dir / (hostileName + ".EXE")).string()}, 0},  // a warning: no DOS name
        {{"--for=" + hostileName, (dir / "in.ppm").string(), (dir / "OUT.EXE").string()}, 2},
        {{"--" + hostileName, (dir / "in.ppm").string(), (dir / "OUT.EXE").string()}, 2},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.args.front());
        const auto run = mktest::runMkpicshow(test.args);
        EXPECT_EQ(run.status, test.status) << run.err;
        EXPECT_TRUE(testcommon::noRawControls(run.err)) << run.err;
        EXPECT_NE(run.err.find("\\033"), std::string::npos) << run.err;
    }
}

}  // namespace
