// mkpicshow's files: every error names its reason; outputs replace only
// regular files, through a temporary file of their own; a symbolic link is
// written at its target; "-" is standard input and output; headers that
// claim more than their data are refused before any memory is taken for
// them; DOS names that are not 8.3 get a warning.
#include "tests/mkpicshow/mkpicshow_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The stream closes on return, so the file is complete before mkpicshow is run on it. An empty
// vector leaves an empty file, and an existing file is cut to nothing first.
void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The characters are copied as bytes, with no terminating null.
void writeText(const fs::path& path, const std::string& text) { writeFile(path, {text.begin(), text.end()}); }

// The size and the formula are fixed, so repeated runs can be compared byte for byte. Checks below
// look for this size in text, as "60x40" and "P6\n60 40\n255\n"; change them together.
void picture(const fs::path& path) {
    mktest::writePpm(path,
                     mktest::makeImage(60, 40, [](unsigned x, unsigned y) { return (x * 5 + y * 11) * 0x10305u; }));
}

// One refusal: `prepare` sets the scene in a fresh folder, `options` go on the command line before
// the output, and `message` must occur somewhere in the error text.
struct FileCase {
    const char* name;
    // Makes the input and whatever else the case needs in `dir`; returns the
    // output path to give.
    std::function<std::string(const fs::path& dir)> prepare;
    // "IN" must be the whole option, while "@" may stand inside one: "--dump=@fifo" becomes
    // "--dump=", the folder, "/fifo".
    std::vector<std::string> options;  // "IN": dir/in.ppm; "@NAME": dir/NAME
    const char* message;
};

// GoogleTest finds this through the namespace of FileCase, so it has to stay beside the type.
// Failures then show the case's name instead of its raw bytes.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class FileRefused : public ::testing::TestWithParam<FileCase> {};

// Refused with status 1 and the reason; the folder holds nothing new.
TEST_P(FileRefused, WithTheReason) {
    const FileCase& c = GetParam();
    mktest::TempDir dir;
    picture(dir / "in.ppm");
    // Runs before the folder is listed, so the pipes, links and pictures a case makes for itself
    // count as already there.
    const std::string output = c.prepare(dir.path());
    std::vector<fs::path> before;
    for (const auto& e : fs::directory_iterator(dir.path())) before.push_back(e.path());
    // The target is given outright because the outputs here have names such as "fifo", "link" and
    // /dev/null.
    std::vector<std::string> args{"--target=dos"};
    for (std::string o : c.options) {
        if (o == "IN") o = (dir / "in.ppm").string();
        // Replaces only the first "@"; an option without one passes unchanged.
        if (const auto at = o.find('@'); at != std::string::npos) o.replace(at, 1, dir.path().string() + "/");
        args.push_back(o);
    }
    args.push_back(output);
    const auto run = mktest::runMkpicshow(args);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // A size that is claimed but not backed by data has to be refused by a check of the claim, not
    // by an allocation that happens to fail.
    EXPECT_EQ(run.err.find("bad_alloc"), std::string::npos) << run.err;
    std::vector<fs::path> after;
    for (const auto& e : fs::directory_iterator(dir.path())) after.push_back(e.path());
    // Only the counts are compared, as a folder is listed in no set order. An output or a
    // temporary file left by the refused run makes the count one higher.
    EXPECT_EQ(after.size(), before.size()) << "a file was left behind";
}

// A PCX header of 65535x65535 in 8 bits over a kilobyte of data.
std::vector<uint8_t> hugePcx() {
    // A 128-byte header, 1024 bytes of image data and a 769-byte palette block. The case's message
    // quotes the 1024, so the two change together.
    std::vector<uint8_t> f(128 + 1024 + 769, 0);
    f[0] = 0x0A, f[1] = 5, f[2] = 1, f[3] = 8;
    // The header holds the last column and row, low byte first, with the first ones left at zero:
    // 0xFFFE + 1 columns and 0xFFFF + 1 rows.
    f[8] = 0xFE, f[9] = f[10] = f[11] = 0xFF;  // 65535 wide, 65536 high
    // One plane of 0xFFFF bytes per line.
    f[65] = 1, f[66] = f[67] = 0xFF;
    // The palette's marker byte, at 1921 - 769 = 1152, right behind the header and the data. The
    // 768 colour bytes after it stay zero.
    f[f.size() - 769] = 0x0C;
    return f;
}

// A self-displaying picture's descriptor claiming 65535x65535.
std::vector<uint8_t> hugePictureFile() {
    std::vector<uint8_t> f(64 + 0x2420 + 1024, 0);
    f[0] = 'M', f[1] = 'Z';
    // The descriptor's fields are set by offsets from here, a byte at a time. Numbers are low byte
    // first, so 0xFF, 0x7F is 32767 bytes per line.
    const std::size_t d = 64;
    f[d + 0x0B] = f[d + 0x0C] = f[d + 0x0D] = f[d + 0x0E] = 0xFF;  // width, height
    f[d + 0x0F] = 0xFF, f[d + 0x10] = 0x7F;                        // bytes per line
    f[d + 0x11] = 8;                                               // bits per pixel
    f[d + 0x13] = 2;                                               // coded
    return f;
}

// The CRC that PNG uses, a bit at a time and without a table: it starts from all ones and is
// inverted at the end, so no data at all gives 0.
uint32_t crc32(const uint8_t* data, std::size_t n) {
    uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // Takes the lowest bit first: each step shifts one bit out and, if it was a one, folds the
        // polynomial in.
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// Appends one PNG chunk: length, type, data, CRC. The length counts the data alone, while the CRC
// covers type and data. An empty IEND is thus 12 bytes: four zeros, the four letters, and AE 42 60
// 82.
void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    // PNG numbers are high byte first: 65535 goes out as 00 00 FF FF.
    auto be32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) png.push_back(uint8_t(v >> s));
    };
    be32(uint32_t(data.size()));
    // Kept as an index, since the inserts below may move the vector's storage and would leave a
    // pointer dangling. It is taken after the length so that the CRC leaves the length out.
    const std::size_t start = png.size();
    // Exactly four characters; the literal's terminating null stays out.
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    // The CRC is computed in full before be32 appends its first byte, so the pointer passed to
    // crc32 is still good.
    be32(crc32(png.data() + start, png.size() - start));
}

// A PNG of a valid header claiming `width` by `height` in true colour, and
// an image data chunk of an empty stream.
std::vector<uint8_t> pngHeader(uint32_t width, uint32_t height) {
    // Signature, chunk order and CRCs are all correct, so a reader has no damage to complain of
    // and the claimed size is what remains to refuse.
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {width, height})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(uint8_t(v >> s));
    // Eight bits per sample, colour type 2 (true colour), then the standard compression and filter
    // methods and no interlacing. With the eight bytes of width and height this makes the 13 that
    // IHDR must have.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk(png, "IEND", {});
    return png;
}

// Each case's name becomes part of its test's name, so names must be unique and hold only letters,
// digits and underscores. Every case gets its own folder, so their order does not matter.
INSTANTIATE_TEST_SUITE_P(
    Mkpicshow, FileRefused,
    ::testing::Values(FileCase{"outputFolderMissing",
                               [](auto& d) { return (d / "nonexistent" / "X.EXE").string(); },
                               {"IN"},
                               "/nonexistent/X.EXE: No such file or directory"},
                      FileCase{"inputMissing",
                               [](auto& d) { return (d / "X.EXE").string(); },
                               {"/nonexistent.png"},
                               "cannot open /nonexistent.png: No such file or directory"},
                      FileCase{"inputIsAFolder",
                               [](auto& d) { return (d / "X.EXE").string(); },
                               {"/"},
                               "cannot read /: Is a directory"},
                      FileCase{"inputEndless",
                               [](auto& d) { return (d / "X.EXE").string(); },
                               {"/dev/zero"},
                               "/dev/zero is larger than 256 MiB"},
                      FileCase{"outputIsAFolder",
                               [](auto& d) {
                                   fs::create_directory(d / "X.EXE");
                                   return (d / "X.EXE").string();
                               },
                               {"IN"},
                               "X.EXE: it is a directory, not a regular file"},
                      FileCase{"outputIsAFifo",
                               [](auto& d) {
                                   // Nothing reads this pipe, and a plain open for writing would
                                   // wait for a reader. The kind of file has to be found out
                                   // before opening, or the run would hang.
                                   mkfifo((d / "fifo").c_str(), 0600);
                                   return (d / "fifo").string();
                               },
                               {"IN"},
                               "fifo: it is a FIFO, not a regular file"},
                      FileCase{"outputIsADevice",
                               [](auto&) { return std::string("/dev/null"); },
                               {"--target=dos", "IN"},
                               "cannot write /dev/null: it is a character device, not a regular file"},
                      FileCase{"outputLinksToAFifo",
                               [](auto& d) {
                                   // The message gives the link's name, as on the command line,
                                   // but the kind of the file it leads to.
                                   mkfifo((d / "fifo").c_str(), 0600);
                                   fs::create_symlink(d / "fifo", d / "link");
                                   return (d / "link").string();
                               },
                               {"IN"},
                               "link: it is a FIFO"},
                      FileCase{"outputLinksToNothing",
                               [](auto& d) {
                                   // The target "gone" is never made. Were it created through the
                                   // link, the folder's count would rise and the case would fail.
                                   fs::create_symlink(d / "gone", d / "link");
                                   return (d / "link").string();
                               },
                               {"IN"},
                               "link: a symbolic link to nothing"},
                      FileCase{"dumpIsAFifo",
                               [](auto& d) {
                                   // Here the dump is at fault and the output itself is fine, yet
                                   // X.EXE must not appear either: the count of files covers both.
                                   mkfifo((d / "fifo").c_str(), 0600);
                                   return (d / "X.EXE").string();
                               },
                               {"IN", "--dump=@fifo"},
                               "it is a FIFO"},
                      FileCase{"pcxClaimsTooMuch",
                               [](auto& d) {
                                   writeFile(d / "huge.pcx", hugePcx());
                                   return (d / "X.EXE").string();
                               },
                               {"@huge.pcx"},
                               "more than its 1024 bytes of data can hold"},
                      FileCase{"pictureClaimsTooMuch",
                               [](auto& d) {
                                   writeFile(d / "huge.exe", hugePictureFile());
                                   return (d / "X.EXE").string();
                               },
                               {"@huge.exe"},
                               "the descriptor claims 65535x65535"},
                      FileCase{"pngClaimsTooMuch",
                               [](auto& d) {
                                   // 65535 x 65535 is 4,294,836,225 pixels, which still fits in 32
                                   // unsigned bits; at three bytes each, the 12,884,508,675 bytes
                                   // do not.
                                   writeFile(d / "huge.png", pngHeader(65535, 65535));
                                   return (d / "X.EXE").string();
                               },
                               {"@huge.png"},
                               "more than the image library's"},
                      FileCase{"pngBeyondTheLibrarysArea",
                               [](auto& d) {
                                   // Each side is far below the 65535 of the case above; it is the
                                   // product, 16000 x 16000 = 256,000,000, that goes over.
                                   writeFile(d / "area.png", pngHeader(16000, 16000));
                                   return (d / "X.EXE").string();
                               },
                               {"@area.png"},
                               "256000000 pixels, more than the image library's limit"},
                      FileCase{"ppmCutShort",
                               [](auto& d) {
                                   // The header promises 65535 x 65535 pixels of three bytes, and
                                   // "xyz" is enough for one. The newline at the end of the
                                   // expected message makes sure that nothing follows the reason.
                                   writeText(d / "short.ppm", "P6\n65535 65535\n255\nxyz");
                                   return (d / "X.EXE").string();
                               },
                               {"@short.ppm"},
                               "short.ppm: not a picture that can be read (insufficient image data)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file size limit fails the write instead of ending mkpicshow: the old
// file stays as it was and no temporary file is left beside it.
TEST(Mkpicshow, AnOutputOverAFileSizeLimitLeavesTheOldFile) {
    mktest::TempDir dir;
    picture(dir / "in.ppm");
    writeText(dir / "X.EXE", "old");
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without privileges.
    small.rlim_cur = 8192;  // less than the viewer alone
    // The limit is inherited by the programs this process starts. A write beyond it raises
    // SIGXFSZ, which ends a process by default; the write fails with EFBIG only where that signal
    // is ignored, blocked or caught.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto run = mktest::runMkpicshow({(dir / "in.ppm").string(), (dir / "X.EXE").string()});
    // Restored before anything is checked, so that neither a failed check nor a later test runs
    // under the small limit.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("X.EXE: " + std::string(std::strerror(EFBIG))), std::string::npos) << run.err;
    const auto kept = mktest::readBytes(dir / "X.EXE");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "old");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    // The two are in.ppm and the old X.EXE.
    EXPECT_EQ(entries, 2u) << "a temporary file was left behind";
}

// A symbolic link to a regular file is written at its target, as cp does,
// and stays a link; the file keeps its permissions.
TEST(Mkpicshow, WritesThroughALinkToAFile) {
    mktest::TempDir dir;
    picture(dir / "in.ppm");
    fs::create_directory(dir / "real");
    writeText(dir / "real" / "OLD.EXE", "old");
    // Mode 0640, which a new file would not get under the common umask of 022 (0644), so the check
    // below can tell kept permissions from fresh ones.
    fs::permissions(dir / "real" / "OLD.EXE", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The target is relative, so it counts from the link's folder and not from the directory
    // mkpicshow is run in.
    fs::create_symlink("real/OLD.EXE", dir / "LINK.EXE");
    auto run = mktest::runMkpicshow({(dir / "in.ppm").string(), (dir / "LINK.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // Renaming a finished file onto LINK.EXE itself would put a regular file in the link's place.
    EXPECT_TRUE(fs::is_symlink(dir / "LINK.EXE"));
    // The same picture under a plain name gives the bytes to expect at the link's target.
    run = mktest::runMkpicshow({(dir / "in.ppm").string(), (dir / "PLAIN.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(mktest::readBytes(dir / "real" / "OLD.EXE"), mktest::readBytes(dir / "PLAIN.EXE"));
    EXPECT_EQ(fs::status(dir / "real" / "OLD.EXE").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "real")) ++entries;
    EXPECT_EQ(entries, 1u) << "a temporary file was left behind";
}

// The old fixed temporary name is nothing special: a link planted there is
// neither followed nor replaced.
TEST(Mkpicshow, PlantedTemporaryLinkIsLeftAlone) {
    mktest::TempDir dir;
    picture(dir / "in.ppm");
    writeText(dir / "victim", "keep me");
    // Opening this name for writing would follow the link and overwrite "victim"; renaming or
    // removing it would lose the link. The checks on the contents and on the link catch one each.
    fs::create_symlink(dir / "victim", dir / ".mkpicshow-OUT.EXE.tmp");
    const auto run = mktest::runMkpicshow({(dir / "in.ppm").string(), (dir / "OUT.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(mktest::readBytes(dir / "victim"), (std::vector<uint8_t>{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    EXPECT_TRUE(fs::is_symlink(dir / ".mkpicshow-OUT.EXE.tmp"));
    EXPECT_TRUE(fs::is_regular_file(dir / "OUT.EXE"));
}

// New files get what the umask leaves; Linux programs are executable.
TEST(Mkpicshow, NewFilesFollowTheUmask) {
    mktest::TempDir dir;
    picture(dir / "in.ppm");
    // The umask is set inside the shell command, so the test process keeps its own. in.ppm also
    // serves as the --picshow file, as the result is only looked at for its permissions and never
    // run.
    const auto command = "umask 027 && " + mktest::quoted(MKPICSHOW_PATH) + " --picshow=" + (dir / "in.ppm").string() +
                         " --dump=" + (dir / "d.ppm").string() + " " + (dir / "in.ppm").string() + " " +
                         (dir / "show").string() + " 2>/dev/null";
    ASSERT_EQ(mktest::shell(command), 0);
    using p = fs::perms;
    // 0666 without 027 is 0640.
    EXPECT_EQ(fs::status(dir / "d.ppm").permissions() & p::all, p::owner_read | p::owner_write | p::group_read);
    // 0777 without 027 is 0750.
    EXPECT_EQ(fs::status(dir / "show").permissions() & p::all,
              p::owner_read | p::owner_write | p::owner_exec | p::group_read | p::group_exec);
}

// "-" reads the standard input and writes the standard output, the same
// bytes as with names.
TEST(Mkpicshow, DashIsStandardInputAndOutput) {
    mktest::TempDir dir;
    picture(dir / "in.ppm");
    auto run = mktest::runMkpicshow({(dir / "in.ppm").string(), (dir / "NAMED.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // The reference for the comparisons below. It was made without --target, so they also show
    // that --target=dos gives the same program as this .EXE name does.
    const auto named = mktest::readBytes(dir / "NAMED.EXE");

    run = mktest::runMkpicshow({"-", (dir / "STDIN.EXE").string()}, dir / "in.ppm");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(mktest::readBytes(dir / "STDIN.EXE"), named);
    EXPECT_FALSE(fs::exists(dir / "-"));

    run = mktest::runMkpicshow({"--target=dos", (dir / "in.ppm").string(), "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::vector<uint8_t>(run.out.begin(), run.out.end()), named);
    // A "-" taken for a file name would land in the current directory, not in the test's folder.
    EXPECT_FALSE(fs::exists("-"));

    // What -v tells goes to the standard error then.
    run = mktest::runMkpicshow({"-v", "--target=dos", "-", "-"}, dir / "in.ppm");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::vector<uint8_t>(run.out.begin(), run.out.end()), named);
    // rfind from position 0 can match only at the start, so this asks that the error text begins
    // with the line.
    EXPECT_EQ(run.err.rfind("standard output: 60x40", 0), 0u) << run.err;

    // The dump to the standard output, the program to a file.
    run = mktest::runMkpicshow({"--dump=-", (dir / "in.ppm").string(), (dir / "D.EXE").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("P6\n60 40\n255\n", 0), 0u);

    // Never binary bytes to a terminal: script(1) gives the run one.
    const std::string inner = mktest::quoted(MKPICSHOW_PATH) + " --target=dos " + (dir / "in.ppm").string() + " -";
    const std::string log = (dir / "terminal.log").string();
    // script's -e passes on the status of the command, so the 1 is mkpicshow's own. The command's
    // output is script's terminal even though script's own output goes to the log. The command is
    // quoted as a whole because script hands it to a second shell.
    EXPECT_EQ(mktest::shell("script -qec " + mktest::quoted(inner) + " /dev/null >" + log + " 2>&1"), 1);
    const auto said = mktest::readBytes(log);
    EXPECT_NE(std::string(said.begin(), said.end()).find("will not write a binary file to a terminal"),
              std::string::npos);

    // An empty standard input is an empty file.
    run = mktest::runMkpicshow({"-", (dir / "E.EXE").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("mkpicshow: standard input is empty"), std::string::npos) << run.err;
}

// A DOS program whose name DOS cannot hold is made, with a warning.
TEST(Mkpicshow, WarnsOfNamesThatAreNot83) {
    struct Case {
        const char* name;
        bool warned;
    };
    // "A_B-C!~1" has exactly the eight characters allowed before the dot, and lower case passes.
    // The warned names have too long a base, a second dot, a space or a plus sign.
    const Case cases[] = {
        {"PHOTO.EXE", false},      {"photo.exe", false}, {"A_B-C!~1.EXE", false}, {"PH_hercules.EXE", true},
        {"TOOLONGNAME.EXE", true}, {"A.B.EXE", true},    {"SPACE X.EXE", true},   {"PLUS+.EXE", true},
    };
    mktest::TempDir dir;
    picture(dir / "in.ppm");
    for (const Case& c : cases) {
        const auto run = mktest::runMkpicshow({(dir / "in.ppm").string(), (dir / c.name).string()});
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_TRUE(fs::exists(dir / c.name)) << c.name;
        // The warning gives the bare file name, without its folder.
        const bool warned =
            run.err.find(std::string("mkpicshow: warning: ") + c.name + " is not a DOS file name") != std::string::npos;
        // Compared both ways, so a needless warning fails as surely as a missing one.
        EXPECT_EQ(warned, c.warned) << c.name << ": " << run.err;
    }
    // Linux programs are not DOS files.
    const auto run = mktest::runMkpicshow(
        {"--picshow=" + (dir / "in.ppm").string(), (dir / "in.ppm").string(), (dir / "a_long_linux_name").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("not a DOS file name"), std::string::npos) << run.err;
}

}  // namespace
