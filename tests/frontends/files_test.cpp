// The files picshow reads and writes, at their limits: a picture file no PC's
// memory can hold or that never ends, and a PNG file that cannot be written
// whole (a full disk, a file size limit), written through a link, or named
// by something that is not a regular file.
#include "tests/frontends/fixtures.h"
#include "tests/frontends/process.h"

#include "emulator/machine.h"
#include "tools/picture/file_kind.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace picshow::testing {
namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = temporaryDirectory(); }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    static std::vector<std::string> picshowArgs(std::vector<std::string> args) {
        args.insert(args.begin(), picshowPath());
        return args;
    }
    static Result picshow(std::vector<std::string> args) { return runProgram(picshowArgs(std::move(args))); }
    // The files in the test's folder.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dir_;
};

int lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// What DOS leaves for a program below 640 KB on the emulated PC.
const std::size_t loadRoom = emu::Bus::ramBytes - emu::Bus::linear(emu::Machine::programSegment, 0);

// The delivered picture padded with zero bytes behind its rows to a load
// image of `imageBytes`, its header's size fields telling the new length.
std::vector<uint8_t> paddedPicture(std::size_t imageBytes) {
    auto bytes = readBytes(deliveredPicturePath());
    bytes.resize(64 + imageBytes, 0);
    bytes[2] = uint8_t(bytes.size() % 512), bytes[3] = uint8_t((bytes.size() % 512) >> 8);
    const std::size_t pages = (bytes.size() + 511) / 512;
    bytes[4] = uint8_t(pages), bytes[5] = uint8_t(pages >> 8);
    return bytes;
}

// A picture DOS can load is shown however close it comes to the top of
// memory; one byte more, and it is refused in plain words.
struct SizeCase {
    std::string name;
    std::size_t imageBytes;
    int status;
    std::string message;
};

class PictureSize : public FileTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(PictureSize, FitsBelow640KbOrIsRefusedPlainly) {
    const SizeCase& c = GetParam();
    const std::string file = path(c.name + ".exe");
    writeBytes(file, paddedPicture(c.imageBytes));
    const Result run = picshow({"--picture=" + file, "--display=none", "--keys=enter"});
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.message.empty()) {
        EXPECT_EQ(run.err, "");
        return;
    }
    EXPECT_EQ(lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("internal error"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Images, PictureSize,
                         ::testing::Values(SizeCase{"fits", loadRoom, 13, ""},
                                           SizeCase{"oneByteMore", loadRoom + 1, 2, "too large for a PC's memory"},
                                           SizeCase{"pastTheFileLimit", 700'000, 2, "640 KB"}),
                         [](const auto& info) { return info.param.name; });

// AddressSanitizer reserves terabytes of address space for its shadow: a
// limit on it would keep a sanitized picshow from starting. Its allocator
// then ends a read without end instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* addressSpaceLimit = "";
#else
constexpr const char* addressSpaceLimit = "ulimit -v 1000000 && ";
#endif

TEST_F(FileTest, AnEndlessFileIsReadOnlyAsFarAsAPcsMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, which ulimit -v forbids";
#endif
    // With a gigabyte of address space, reading /dev/zero to its end would
    // fail with std::bad_alloc; it is refused after 640 KB.
    const Result run = runProgram(
        {"sh", "-c", std::string(addressSpaceLimit) + "exec \"$0\" --picture=/dev/zero --display=none", picshowPath()},
        {}, std::chrono::seconds(30));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("/dev/zero: larger than a PC's 640 KB"), std::string::npos) << run.err;
}

TEST_F(FileTest, ADirectoryIsNoPictureInPlainWords) {
    const Result run = picshow({"--picture=" + dir_, "--display=none"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "picshow: " + dir_ + ": is a directory, not a picture file\n");
}

TEST_F(FileTest, ADirectoryIsNamedEscaped) {
    fs::create_directory(path("PICS\x1b[2J"));
    const Result run = picshow({"--picture=" + path("PICS\x1b[2J"), "--display=none"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "picshow: '" + dir_ + "/PICS'$'\\033''[2J': is a directory, not a picture file\n");
}

TEST_F(FileTest, ADamagedExecutableHeaderIsRefusedPlainly) {
    auto bytes = readBytes(deliveredPicturePath());
    bytes[8] = 0, bytes[9] = 0;  // a header of no paragraphs
    writeBytes(path("damaged.exe"), bytes);
    const Result run = picshow({"--picture=" + path("damaged.exe"), "--display=none"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("damaged executable header"), std::string::npos) << run.err;
}

// A Linux program carrying a damaged picture is refused under its name,
// escaped like every other name picshow gives.
TEST_F(FileTest, ADamagedCarriedPictureIsRefusedUnderItsEscapedName) {
    auto bytes = readBytes("/bin/true");
    auto carried = readBytes(deliveredPicturePath());
    carried[8] = 0, carried[9] = 0;  // a header of no paragraphs
    bytes.insert(bytes.end(), carried.begin(), carried.end());
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(carried.size() >> shift));
    for (const char c : picture::trailerMagic) bytes.push_back(uint8_t(c));
    writeBytes(path("DAMAGED\x1b[2J"), bytes);
    const Result run = picshow({"--picture=" + path("DAMAGED\x1b[2J"), "--display=none"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("/DAMAGED'$'\\033''[2J': carried picture "), std::string::npos) << run.err;
}

// A PNG that cannot be written whole leaves the file it was to replace as it
// was, and nothing else beside it.
const std::string oldContents = "the PNG of an earlier run";

TEST_F(FileTest, APngOverAFileSizeLimitLeavesTheOldFile) {
    writeBytes(path("out.png"), {oldContents.begin(), oldContents.end()});
    // 8 blocks are 4 KB (dash's blocks are 512 bytes) or 8 KB; the PNG is more.
    const Result run = runProgram(
        {"sh", "-c", "ulimit -f 8 && exec \"$0\" --display=png:\"$1\" --keys=enter", picshowPath(), path("out.png")});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err, "picshow: " + path("out.png") + ": " + std::strerror(EFBIG) + "\n");
    const auto kept = readBytes(path("out.png"));
    EXPECT_EQ(std::string(kept.begin(), kept.end()), oldContents);
    EXPECT_EQ(files(), std::vector<std::string>{"out.png"});
}

TEST_F(FileTest, APngOnAFullDiskLeavesTheOldFile) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string disk = path("disk");
    fs::create_directory(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=8k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { umount(at.c_str()); }
    } unmount{disk};
    const std::string png = disk + "/out.png";
    writeBytes(png, {oldContents.begin(), oldContents.end()});
    const Result run = picshow({"--display=png:" + png, "--keys=enter"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err, "picshow: " + png + ": " + std::strerror(ENOSPC) + "\n");
    const auto kept = readBytes(png);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), oldContents);
    EXPECT_EQ(std::distance(fs::directory_iterator(disk), fs::directory_iterator()), 1);
}

TEST_F(FileTest, APngThroughALinkReplacesTheFileItNames) {
    fs::create_directory(path("pictures"));
    writeBytes(path("pictures/real.png"), {oldContents.begin(), oldContents.end()});
    fs::create_symlink("pictures/real.png", path("out.png"));
    const Result run = picshow({"--display=png:" + path("out.png"), "--keys=enter"});
    EXPECT_EQ(run.status, 13) << run.err;
    EXPECT_TRUE(fs::is_symlink(path("out.png")));
    const auto image = decodePng(path("pictures/real.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 320);
    EXPECT_EQ(files(), (std::vector<std::string>{"out.png", "pictures"}));
}

TEST_F(FileTest, APngThroughALinkToNothingYetCreatesTheFileItNames) {
    fs::create_directory(path("pictures"));
    fs::create_symlink("pictures/new.png", path("out.png"));
    const Result run = picshow({"--display=png:" + path("out.png"), "--keys=enter"});
    EXPECT_EQ(run.status, 13) << run.err;
    EXPECT_TRUE(fs::is_symlink(path("out.png")));
    EXPECT_TRUE(decodePng(path("pictures/new.png")));
}

// The temporary file is created private (mode 600); the PNG gets the mode
// of the file it replaces, or a new file's mode under the umask.
TEST_F(FileTest, APngKeepsTheModeOfTheFileItReplaces) {
    const mode_t mask = umask(022);
    umask(mask);
    Result run = picshow({"--display=png:" + path("new.png"), "--keys=enter"});
    ASSERT_EQ(run.status, 13) << run.err;
    struct stat status {};
    ASSERT_EQ(stat(path("new.png").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);

    writeBytes(path("old.png"), {oldContents.begin(), oldContents.end()});
    ASSERT_EQ(chmod(path("old.png").c_str(), 0640), 0);
    run = picshow({"--display=png:" + path("old.png"), "--keys=enter"});
    ASSERT_EQ(run.status, 13) << run.err;
    ASSERT_EQ(stat(path("old.png").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

// Something that is not a regular file is refused at once, not replaced by
// one and not waited on.
struct NotAFile {
    std::string name;
    std::string reason;
};

class PngPathNotAFile : public FileTest, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(PngPathNotAFile, IsRefusedAndLeftAsItWas) {
    const std::string target = path("target");
    if (GetParam().name == "directory")
        fs::create_directory(target);
    else
        ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
    const auto type = fs::symlink_status(target).type();
    const Result run =
        runProgram(picshowArgs({"--display=png:" + target, "--keys=enter"}), {}, std::chrono::seconds(30));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "picshow: " + target + ": " + GetParam().reason + "\n");
    EXPECT_EQ(fs::symlink_status(target).type(), type);
    EXPECT_EQ(files(), std::vector<std::string>{"target"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, PngPathNotAFile,
                         ::testing::Values(NotAFile{"directory", "it is a directory, not a regular file"},
                                           NotAFile{"fifo", "it is a FIFO, not a regular file"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace picshow::testing
