// The picshow program as a user runs it, without a window or terminal:
// bad picture files, PNG output checked against the emulated screen, the
// viewer's texts and exit codes.
#include "tests/frontends/fixtures.h"
#include "tests/frontends/process.h"

#include "tests/common/hostile_name.h"

#include "emulator/machine.h"
#include "emulator/viewer/viewer_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace picshow::testing {
namespace {

namespace fs = std::filesystem;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = temporaryDirectory(); }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    static Result picshow(std::vector<std::string> args) {
        args.insert(args.begin(), picshowPath());
        return runProgram(args);
    }
    std::string dir_;
};

struct BadFile {
    std::string name;
    std::optional<std::vector<uint8_t>> bytes;  // nothing: the file does not exist
    std::string reason;
};

class BadPictureFile : public ProgramTest, public ::testing::WithParamInterface<BadFile> {};

std::vector<uint8_t> mzBytes(std::size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    if (size >= 2) bytes[0] = 'M', bytes[1] = 'Z';
    return bytes;
}

TEST_P(BadPictureFile, GivesOneLineNamingTheFileAndAFailingStatus) {
    const BadFile& c = GetParam();
    const std::string file = path(c.name);
    if (c.bytes) writeBytes(file, *c.bytes);
    const Result run = picshow({"--picture=" + file, "--display=none"});
    EXPECT_NE(run.status, 0);
    EXPECT_LT(run.status, 128) << "killed by a signal";
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Files, BadPictureFile,
                         ::testing::Values(BadFile{"missing.exe", std::nullopt, "No such file"},
                                           BadFile{"empty.exe", std::vector<uint8_t>{}, "too short"},
                                           BadFile{"header.exe", mzBytes(64), "too short"},
                                           BadFile{"almost.exe", mzBytes(64 + 0x2420 - 1), "too short"},
                                           BadFile{"text.exe", std::vector<uint8_t>(20000, 'x'), "MZ"}),
                         [](const auto& info) { return info.param.name.substr(0, info.param.name.find('.')); });

TEST_F(ProgramTest, ADirectoryIsNoPicture) {
    const Result run = picshow({"--picture=" + dir_, "--display=none"});
    EXPECT_NE(run.status, 0);
    EXPECT_LT(run.status, 128);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST_F(ProgramTest, APictureWhoseRasterIsMissingDoesNotCrash) {
    auto bytes = readBytes(deliveredPicturePath());
    bytes.resize(64 + 0x2420);
    bytes[2] = uint8_t(bytes.size() % 512), bytes[3] = uint8_t((bytes.size() % 512) >> 8);
    bytes[4] = uint8_t((bytes.size() + 511) / 512), bytes[5] = 0;
    writeBytes(path("bare.exe"), bytes);
    const Result run = picshow({"--picture=" + path("bare.exe"), "--display=none", "--keys=enter"});
    EXPECT_LT(run.status, 128) << run.err;
}

// The PNG written when the wait begins is the emulated screen at that moment.
enum class Kind { delivered, planar, mono };

std::vector<uint8_t> pictureOf(Kind kind) {
    switch (kind) {
        case Kind::planar:
            return planarPictureFile(640, 480);
        case Kind::mono:
            return monoPictureFile(720, 348);
        case Kind::delivered:
            break;
    }
    return readBytes(deliveredPicturePath());
}

struct PngCase {
    std::string machine;
    std::string tail;
    Kind picture;
};

void PrintTo(const PngCase& c, std::ostream* os) {
    *os << c.machine << " '" << c.tail << "' picture " << int(c.picture);
}

class PngOutput : public ProgramTest, public ::testing::WithParamInterface<PngCase> {};

TEST_P(PngOutput, DecodesToTheScreenAsTheWaitBegins) {
    const PngCase& c = GetParam();
    const std::string picture = path("picture.exe");
    writeBytes(picture, pictureOf(c.picture));
    const auto expected = screenWhenWaitBegins(readBytes(picture), c.machine, c.tail);
    ASSERT_TRUE(expected) << "the run never reached the wait";
    ASSERT_TRUE(expected->graphics);

    std::vector<std::string> args{"--picture=" + picture, "--machine=" + c.machine, "--display=png:" + path("out.png"),
                                  "--keys=enter"};
    if (!c.tail.empty()) args.push_back(c.tail.substr(1));
    const Result run = picshow(args);
    EXPECT_EQ(run.status, 13) << run.err;
    const auto image = decodePng(path("out.png"));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, expected->width);
    ASSERT_EQ(image->height, expected->height);
    EXPECT_TRUE(image->pixels == expected->pixels);
    // In indexed colour: the colour type in the PNG's header (byte 25) is 3.
    const auto png = readBytes(path("out.png"));
    ASSERT_GT(png.size(), 25u);
    EXPECT_EQ(png[25], 3) << "not an indexed-colour PNG";
    // A picture, not a blank screen.
    EXPECT_GT(std::set<uint32_t>(image->pixels.begin(), image->pixels.end()).size(), c.picture == Kind::mono ? 1u : 8u);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PngOutput,
    ::testing::Values(PngCase{"vga", "", Kind::delivered},
                      PngCase{"vga", " /FAD", Kind::delivered},  // after the fade in
                      PngCase{"vga", "", Kind::planar}, PngCase{"vga", "", Kind::mono},
                      PngCase{"ega", "", Kind::planar}, PngCase{"paradise", " /PAR", Kind::delivered},
                      PngCase{"ati", " /ATI", Kind::delivered}, PngCase{"trident", " /TRI", Kind::delivered},
                      PngCase{"tseng", " /TNG /FAD", Kind::delivered}, PngCase{"oak", " /OAK", Kind::delivered},
                      PngCase{"cga", "", Kind::mono}, PngCase{"hercules", "", Kind::mono}));

// Runs that end before the wait write nothing.
class NoPng : public ProgramTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(NoPng, IsWrittenWhenTheRunEndsBeforeTheWait) {
    std::vector<std::string> args{"--display=png:" + path("out.png")};
    for (const std::string& arg : GetParam()) args.push_back(arg);
    const Result run = picshow(args);
    EXPECT_LT(run.status, 128) << run.err;
    EXPECT_FALSE(fs::exists(path("out.png")));
}

INSTANTIATE_TEST_SUITE_P(Runs, NoPng,
                         ::testing::Values(std::vector<std::string>{"/VER"}, std::vector<std::string>{"?"},
                                           std::vector<std::string>{"/EGA"},           // refused: 256 colours
                                           std::vector<std::string>{"--machine=mda"},  // no graphics card
                                           std::vector<std::string>{"--help"}));

TEST_F(ProgramTest, AnUnwritablePngIsAnError) {
    const Result run = picshow({"--display=png:" + path("no/such/dir/out.png"), "--keys=enter"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("no/such/dir/out.png"), std::string::npos) << run.err;
}

TEST_F(ProgramTest, AWindowWithoutAGraphicalDisplayIsAnErrorNotAHang) {
    const Result run = runProgram(
        {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", picshowPath(), "--display=window"},
        {}, std::chrono::seconds(30));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("window"), std::string::npos) << run.err;
}

// A DISPLAY that no X server answers: SDL would settle for a driver that
// shows nothing; picshow says so instead of reporting a shown picture.
TEST_F(ProgramTest, AWindowOnADisplayNoServerAnswersIsAnError) {
    const Result run = runProgram({"env", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", "DISPLAY=:999",
                                   picshowPath(), "--display=window", "/W00"},
                                  {}, std::chrono::seconds(30));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("picshow: cannot open a window: no X11 or Wayland display"), std::string::npos) << run.err;
}

TEST_F(ProgramTest, TheTerminalDisplayNeedsATerminal) {
    const Result run = picshow({"--display=terminal"});  // standard output is a pipe here
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("terminal"), std::string::npos) << run.err;
}

TEST_F(ProgramTest, PrintsTheViewersTextsWithHostLineEnds) {
    const auto expected = [] {
        auto machine = emu::Machine::create("vga");
        machine->load(readBytes(deliveredPicturePath()), " ?");
        emu::runViewerOn(*machine);
        return machine->printed();
    }();
    ASSERT_NE(expected.find("\r\n"), std::string::npos);
    std::string lines = expected;
    for (std::size_t at; (at = lines.find("\r\n")) != std::string::npos;) lines.erase(at, 1);
    const Result run = picshow({"--display=none", "?"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, lines);
    EXPECT_EQ(run.err, "");
}

// The exit status is the viewer's exit code.
struct ExitCase {
    std::vector<std::string> args;
    int status;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    for (const std::string& arg : c.args) *os << arg << ' ';
    *os << "-> " << c.status;
}

class ExitStatus : public ProgramTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitStatus, IsTheViewersCode) {
    std::vector<std::string> args{"--display=none"};
    for (const std::string& arg : GetParam().args) args.push_back(arg);
    const Result run = picshow(args);
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    EXPECT_FALSE(run.timedOut);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ExitStatus,
    ::testing::Values(ExitCase{{"--keys=enter"}, 13}, ExitCase{{"--keys=esc"}, 27}, ExitCase{{"--keys=f1"}, 0},
                      ExitCase{{"--keys=a"}, 97}, ExitCase{{"--keys=A,b"}, 65}, ExitCase{{"--keys=comma"}, 44},
                      ExitCase{{"--keys=up"}, 0}, ExitCase{{}, 27},  // no key can come: Esc is delivered
                      ExitCase{{"/W00"}, 0}, ExitCase{{"/W01"}, 0},
                      ExitCase{{"--keys=x", "/W5/KEY"}, 0},  // the scan resumes past the K
                      ExitCase{{"--keys=x", "/W05/KEY"}, 120}, ExitCase{{"--keys=x", "/W05", "/KEY"}, 120},
                      ExitCase{{"/VER"}, 0}, ExitCase{{"/EGA"}, 2}, ExitCase{{"--machine=mda"}, 1},
                      ExitCase{{"--", "--keys=a"}, 27}, ExitCase{{"--bogus"}, 2}));

TEST_F(ProgramTest, HelpListsTheHostOptionsAndTheHeadlessEsc) {
    const Result run = picshow({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* word : {"--picture=FILE", "--machine=NAME", "--display=", "--keys=LIST", "png:PATH", "Esc"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    for (const std::string& name : emu::Machine::names()) EXPECT_NE(run.out.find(name), std::string::npos) << name;
}

// A picture carried behind a copy of the program is the one it shows.
TEST_F(ProgramTest, ShowsThePictureCarriedBehindItsExecutable) {
    const auto picture = planarPictureFile(640, 480);
    auto program = readBytes(picshowPath());
    program.insert(program.end(), picture.begin(), picture.end());
    const uint32_t length = uint32_t(picture.size());
    for (int i = 0; i < 4; ++i) program.push_back(uint8_t(length >> (8 * i)));
    for (char c : std::string("QIRAPICT")) program.push_back(uint8_t(c));
    const std::string copy = path("carrier");
    writeBytes(copy, program);
    fs::permissions(copy, fs::perms::owner_all);

    const Result run = runProgram({copy, "--display=png:" + path("out.png"), "--keys=enter"});
    EXPECT_EQ(run.status, 13) << run.err;
    const auto image = decodePng(path("out.png"));
    const auto expected = screenWhenWaitBegins(picture, "vga", "");
    ASSERT_TRUE(image && expected);
    EXPECT_EQ(image->width, 640);
    EXPECT_TRUE(image->pixels == expected->pixels);
}

TEST_F(ProgramTest, ACarriedPictureLongerThanItsCarrierIsAnError) {
    auto program = readBytes(picshowPath());
    for (int i = 0; i < 4; ++i) program.push_back(0xFF);
    for (char c : std::string("QIRAPICT")) program.push_back(uint8_t(c));
    const std::string copy = path("carrier");
    writeBytes(copy, program);
    fs::permissions(copy, fs::perms::owner_all);
    const Result run = runProgram({copy, "--display=none"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// File names and option values that hold what a terminal acts on, in every
// message that names them: escaped, never raw.
TEST_F(ProgramTest, PrintsNamesAndValuesWithControlBytesEscaped) {
    using testcommon::hostileName;
    const std::string file = path(hostileName + ".EXE");
    writeBytes(file, std::vector<uint8_t>(10, 'x'));  // too short for a picture
    const std::vector<std::vector<std::string>> cases{
        {"--picture=" + file},
        {"--picture=" + path("missing" + hostileName)},
        {"--display=png:" + path(hostileName + "/no-such-folder/out.png"), "/W00"},
        {"--machine=" + hostileName},
        {"--display=" + hostileName},
        {"--format=" + hostileName},
        {"--colors=" + hostileName},
        {"--keys=" + hostileName},
        {"--" + hostileName},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front());
        std::vector<std::string> all{"--display=none"};
        all.insert(all.end(), args.begin(), args.end());
        const Result run = picshow(all);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(testcommon::noRawControls(run.err)) << run.err;
        EXPECT_NE(run.err.find("\\033"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace picshow::testing
