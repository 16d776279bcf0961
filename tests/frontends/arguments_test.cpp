// picshow as a user types it, with pictures as arguments: several in turn
// with the keys that end each, the exit status of the last, the DOS command
// line given once for all; every kind of file named for what it is; a picture
// cut short; --machine=auto against the machine given; the thumbnail, the
// standard output as a PNG path, and the lines said where nothing can show.
#include "tests/frontends/fixtures.h"
#include "tests/frontends/process.h"

#include "tools/picture/picture_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace picshow::testing {
namespace {

namespace fs = std::filesystem;

class Arguments : public ::testing::Test {
protected:
    void SetUp() override { dir_ = temporaryDirectory(); }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // picshow run in the test's folder, as a user in a folder of pictures
    // runs it, with neither a window nor a terminal in reach.
    Result picshow(std::vector<std::string> args, std::vector<std::string> environment = {}) const {
        args.insert(args.begin(), picshowPath());
        std::vector<std::string> argv{"sh", "-c", "cd \"$0\" && exec \"$@\"", dir_};
        argv.insert(argv.end(), args.begin(), args.end());
        environment.insert(environment.begin(), {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
        return runProgram(argv, environment);
    }
    std::string dir_;
};

int lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// A 256-colour picture of the size given: bands of colours with a diagonal.
std::vector<uint8_t> colourPictureFile(int width, int height) {
    picture::Picture p;
    p.width = uint16_t(width);
    p.height = uint16_t(height);
    p.bitsPerPixel = 8;
    for (int i = 0; i < 256; ++i) p.palette[3 * std::size_t(i)] = uint8_t(i), p.palette[3 * std::size_t(i) + 2] = 0x80;
    p.pixels.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = uint8_t(x == y ? 255 : (x / 3 + y) % 250);
    return picture::buildFile(p);
}

TEST_F(Arguments, SeveralPicturesInTurnEachEndedByTheNextKey) {
    writeBytes(path("ONE.EXE"), readBytes(deliveredPicturePath()));
    writeBytes(path("TWO.EXE"), planarPictureFile(640, 480));
    writeBytes(path("THREE.EXE"), monoPictureFile(640, 200));
    // One key for each picture; the status is the last one's.
    const Result run = picshow({"-v", "--display=none", "--keys=a,b,c", "ONE.EXE", "TWO.EXE", "THREE.EXE"});
    EXPECT_EQ(run.status, 'c') << run.err;
    EXPECT_EQ(lines(run.err), 3) << run.err;  // -v: one line a picture, in order
    EXPECT_LT(run.err.find("ONE.EXE"), run.err.find("TWO.EXE"));
    EXPECT_LT(run.err.find("TWO.EXE"), run.err.find("THREE.EXE"));
}

TEST_F(Arguments, EscEndsTheRunAndNoKeyAtAllGoesThroughEveryPicture) {
    for (const char* name : {"A.EXE", "B.EXE", "C.EXE"}) writeBytes(path(name), readBytes(deliveredPicturePath()));
    const Result esc = picshow({"-v", "--display=none", "--keys=enter,esc,x", "A.EXE", "B.EXE", "C.EXE"});
    EXPECT_EQ(esc.status, 27);
    EXPECT_EQ(esc.err.find("C.EXE"), std::string::npos) << esc.err;
    // Headless with no keys left, the viewer is handed Esc: that ends no run.
    const Result none = picshow({"-v", "--display=none", "A.EXE", "B.EXE", "C.EXE"});
    EXPECT_EQ(none.status, 27);
    EXPECT_NE(none.err.find("C.EXE"), std::string::npos) << none.err;
}

TEST_F(Arguments, ManyPicturesLeaveTheDosCommandLineToTheSwitches) {
    std::vector<std::string> args{"--display=none", "--keys=1,2,3,4,5,6,7,8,9,z", "/W05", "/KEY"};
    for (int i = 0; i < 10; ++i) {
        const std::string name = "A_RATHER_LONG_PICTURE_NAME_" + std::to_string(i) + ".EXE";
        writeBytes(path(name), readBytes(deliveredPicturePath()));
        args.push_back(name);
    }
    const Result run = picshow(args);
    EXPECT_EQ(run.status, 'z') << run.err;  // a timed wait with /KEY on every picture: each took its key
    EXPECT_EQ(run.err, "");
}

TEST_F(Arguments, TheStatusIsTheLastPictures) {
    writeBytes(path("GOOD.EXE"), readBytes(deliveredPicturePath()));
    const Result missingLast = picshow({"--display=none", "--keys=a", "GOOD.EXE", "GONE.EXE"});
    EXPECT_EQ(missingLast.status, 2);
    EXPECT_EQ(missingLast.err, "picshow: GONE.EXE: No such file or directory\n");
    const Result goodLast = picshow({"--display=none", "--keys=a", "GONE.EXE", "GOOD.EXE"});
    EXPECT_EQ(goodLast.status, 'a');
    EXPECT_EQ(lines(goodLast.err), 1) << goodLast.err;
}

TEST_F(Arguments, ASwitchNamedLikeAFileGoesToDosAfterALoneDashDash) {
    writeBytes(path("PIC.EXE"), readBytes(deliveredPicturePath()));
    writeBytes(path("?"), readBytes(deliveredPicturePath()));
    // "?" names a file here, so it is a picture; after "--" it is the DOS switch.
    EXPECT_EQ(picshow({"--display=none", "--keys=a", "?"}).status, 'a');
    const Result help = picshow({"--display=none", "PIC.EXE", "--", "?"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("/VER"), std::string::npos) << help.out;
}

TEST_F(Arguments, AFolderIsNoPictureAndOnePngTakesOnePicture) {
    fs::create_directory(path("PICTURES"));
    const Result folder = picshow({"--display=none", "PICTURES"});
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err, "picshow: PICTURES: is a directory, not a picture file\n");
    writeBytes(path("A.EXE"), readBytes(deliveredPicturePath()));
    const Result two = picshow({"--display=png:out.png", "A.EXE", "A.EXE"});
    EXPECT_EQ(two.status, 2);
    EXPECT_NE(two.err.find("--display=png:PATH writes one picture, and 2 were given"), std::string::npos) << two.err;
    EXPECT_FALSE(fs::exists(path("out.png")));
}

struct KindCase {
    std::string name;
    std::string make;  // a shell command that writes the file "$0"
    std::string says;  // standard error after "picshow: NAME"
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class FileKind : public Arguments, public ::testing::WithParamInterface<KindCase> {};

TEST_P(FileKind, IsNamedForWhatItIs) {
    const KindCase& c = GetParam();
    if (!haveProgram("ppmpat")) GTEST_SKIP() << "no netpbm";
    ASSERT_EQ(runProgram({"sh", "-c", c.make, path(c.name)}).status, 0) << c.make;
    const Result run = picshow({"--display=none", c.name});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "picshow: " + c.name + c.says + "\n");
    EXPECT_EQ(run.out, "");
}

const std::string image = ": make a self-displaying picture of it with mkpicshow";
const std::string pattern = "ppmpat -madras 200 150";

INSTANTIATE_TEST_SUITE_P(
    Files, FileKind,
    ::testing::Values(
        KindCase{"PHOTO.PNG", pattern + " | pnmtopng > \"$0\"", " is a PNG image" + image},
        KindCase{"PHOTO.JPG", pattern + " | pnmtojpeg > \"$0\"", " is a JPEG image" + image},
        KindCase{"PHOTO.GIF", pattern + " | pnmquant 200 | ppmtogif > \"$0\"", " is a GIF image" + image},
        KindCase{"PHOTO.PCX", pattern + " | ppmtopcx > \"$0\"", " is a PCX image" + image},
        KindCase{"PHOTO.BMP", pattern + " | ppmtobmp > \"$0\"", " is a BMP image" + image},
        // A picture named like a program is still a picture.
        KindCase{"PHOTO.EXE", pattern + " | pnmtopng > \"$0\"", " is a PNG image" + image},
        KindCase{"INSTALL.EXE", "cp " QIRA_DATA_DIR "/INSTALL.EXE \"$0\"",
                 " is a DOS program, not a self-displaying picture"},
        // A Windows program: a DOS stub of four paragraphs with its stack at 0000h:00B8h.
        KindCase{"SETUP.EXE",
                 "{ printf 'MZ\\220\\0\\3\\0\\0\\0\\4\\0\\0\\0\\377\\377\\0\\0\\270\\0\\0\\0\\0\\0\\0\\0\\100\\0'; "
                 "head -c 200000 /dev/zero; } > \"$0\"",
                 " is a DOS program, not a self-displaying picture"},
        KindCase{"true", "cp /bin/true \"$0\"", " is a Linux program, not a self-displaying picture"}),
    [](const auto& info) { return info.param.name.substr(0, info.param.name.find('.')) + std::to_string(info.index); });

TEST_F(Arguments, ALinuxPictureMadeByMkpicshowIsShown) {
    const std::string picture = path("PLANES.EXE");
    writeBytes(picture, planarPictureFile(640, 480));
    ASSERT_EQ(runProgram({MKPICSHOW_PATH, picture, path("planes")}).status, 0);
    const Result run = picshow({"--display=png:shown.png", "--keys=a", "planes"});
    EXPECT_EQ(run.status, 'a') << run.err;
    EXPECT_EQ(run.err, "");
    const auto shown = decodePng(path("shown.png"));
    const auto expected = screenWhenWaitBegins(readBytes(picture), "vga", "");
    ASSERT_TRUE(shown && expected);
    EXPECT_TRUE(shown->pixels == expected->pixels);
}

// The rows of a run-length coded picture that a raster of `bytes` holds
// whole: codes walked as PCX has them, one row of `rowBytes` after another.
unsigned wholeRows(const std::vector<uint8_t>& raster, std::size_t bytes, std::size_t rowBytes) {
    unsigned rows = 0;
    std::size_t at = 0, filled = 0;
    while (at < bytes) {
        const uint8_t code = raster[at];
        const bool run = (code & 0xC0) == 0xC0;
        if (run && at + 1 >= bytes) break;
        filled += run ? code & 0x3F : 1;
        at += run ? 2 : 1;
        if (filled == rowBytes) ++rows, filled = 0;
    }
    return rows;
}

TEST_F(Arguments, APictureCutShortIsShownAsFarAsItGoesAndSaysSo) {
    const auto whole = readBytes(deliveredPicturePath());
    const std::size_t rasterAt = 64 + 0x2420;
    const std::vector<uint8_t> raster(whole.begin() + long(rasterAt), whole.end());
    for (std::size_t kept : {std::size_t(1), std::size_t(2000), raster.size() / 2, raster.size() - 1}) {
        auto cut = whole;
        cut.resize(rasterAt + kept);
        writeBytes(path("CUT.EXE"), cut);
        const Result run = picshow({"--display=png:cut.png", "--keys=a", "CUT.EXE"});
        EXPECT_EQ(run.status, 'a');
        EXPECT_EQ(run.err, "picshow: CUT.EXE: picture file cut short: " + std::to_string(wholeRows(raster, kept, 289)) +
                               " of 197 rows\n")
            << kept << " raster bytes";
        EXPECT_TRUE(decodePng(path("cut.png"))) << kept;
    }
    writeBytes(path("WHOLE.EXE"), whole);
    EXPECT_EQ(picshow({"--display=none", "WHOLE.EXE"}).err, "");
}

struct MachineCase {
    std::string machine;  // --machine
    std::string tail;
    int width, height;  // of the PNG
    std::string says;   // on standard error (a line of -v, or a warning); "" for nothing
};

void PrintTo(const MachineCase& c, std::ostream* os) { *os << c.machine << c.tail; }

class AutomaticMachine : public Arguments, public ::testing::WithParamInterface<MachineCase> {};

TEST_P(AutomaticMachine, ShowsThePictureWholeWhereTheGivenMachineDoesAsItAlwaysDid) {
    const MachineCase& c = GetParam();
    writeBytes(path("BIG.EXE"), colourPictureFile(640, 480));
    std::vector<std::string> args{"-v", "--machine=" + c.machine, "--display=png:big.png", "--keys=a", "BIG.EXE"};
    if (!c.tail.empty()) args.push_back(c.tail);
    const Result run = picshow(args);
    EXPECT_EQ(run.status, 'a') << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    const auto shown = decodePng(path("big.png"));
    ASSERT_TRUE(shown) << run.err;
    EXPECT_EQ(shown->width, c.width);
    EXPECT_EQ(shown->height, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, AutomaticMachine,
    ::testing::Values(MachineCase{"auto", "", 640, 480, "machine tseng"},
                      MachineCase{"auto", "", 640, 480, "/TNG added"},
                      MachineCase{"AUTO", "/PAR", 640, 480, "machine paradise (the card that /PAR names)"},
                      MachineCase{"auto", "/tng", 640, 480, "machine tseng (the card that /tng names)"},
                      MachineCase{"svga", "/TNG", 640, 480, "machine tseng (given with --machine)"},
                      MachineCase{"VGA", "", 320, 200, "machine vga (given with --machine)"},
                      MachineCase{"tseng", "", 320, 200, "machine tseng"},
                      // The card shows nothing of /TNG: the screen stays a text one.
                      MachineCase{"vga", "/TNG", 720, 400, "card shows nothing of the picture with /TNG"}));

TEST_F(Arguments, AThumbnailIsTheScreenMadeSmallAtFourByThree) {
    if (!haveProgram("pamscale")) GTEST_SKIP() << "no netpbm";
    writeBytes(path("PIC.EXE"), readBytes(deliveredPicturePath()));
    const Result screen = picshow({"--display=png:screen.png", "PIC.EXE"});
    const Result thumbnail = picshow({"--thumbnail=256", "PIC.EXE", "small.png"});
    EXPECT_EQ(thumbnail.status, 0) << thumbnail.err;
    EXPECT_EQ(thumbnail.err, "");
    // netpbm's pixel mixing of the screen, the oracle.
    ASSERT_EQ(runProgram({"sh", "-c", "pngtopnm \"$0\" | pamscale -width 256 -height 192 | pnmtopng > \"$1\"",
                          path("screen.png"), path("mixed.png")})
                  .status,
              0);
    const auto small = decodePng(path("small.png")), mixed = decodePng(path("mixed.png"));
    ASSERT_TRUE(small && mixed);
    ASSERT_EQ(small->width, 256);
    ASSERT_EQ(small->height, 192);
    long difference = 0;
    for (std::size_t i = 0; i < small->pixels.size(); ++i)
        for (int shift : {0, 8, 16})
            difference += std::abs(int(small->pixels[i] >> shift & 0xFF) - int(mixed->pixels[i] >> shift & 0xFF));
    EXPECT_LT(double(difference) / double(3 * small->pixels.size()), 2.0);
    // Standard output as the PNG path: the same bytes as the file.
    const Result piped = picshow({"--thumbnail=256", "PIC.EXE", "-"});
    const auto bytes = readBytes(path("small.png"));
    EXPECT_EQ(piped.out, std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(picshow({"--thumbnail=256", "INSTALL.EXE", "x.png"}).status, 2);
}

TEST_F(Arguments, TheScreenOnStandardOutputIsThePngFilesBytes) {
    const Result file = picshow({"--display=png:screen.png"});
    const Result piped = picshow({"--display=png:-"});
    const auto bytes = readBytes(path("screen.png"));
    EXPECT_EQ(piped.status, file.status);
    EXPECT_EQ(piped.out, std::string(bytes.begin(), bytes.end()));
    EXPECT_FALSE(fs::exists(path("-")));
}

TEST_F(Arguments, NoWindowAndNoTerminalIsOneLineNamingTheDisplayToChoose) {
    // A DISPLAY no server answers, and no XDG_RUNTIME_DIR: SDL's own words stay out.
    for (const std::string display : {"", ":9876"}) {
        const Result run = picshow({"/W00"}, {"DISPLAY=" + display, "XDG_RUNTIME_DIR="});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err,
                  "picshow: nothing here can show the picture: no window can open (DISPLAY, WAYLAND_DISPLAY) and "
                  "standard output is no terminal; choose --display=png:FILE.png to write it to a file\n")
            << "DISPLAY=" << display;
    }
    EXPECT_EQ(picshow({"--display=none", "/W00"}).err, "");
}

TEST_F(Arguments, APngBesideWhichNoFileCanBeMadeSaysSo) {
    const Result run = picshow({"--display=png:/proc/version"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "picshow: /proc/version: cannot make a temporary file beside it in /proc: it takes no new files\n");
}

}  // namespace
}  // namespace picshow::testing
