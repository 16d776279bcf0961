// The command-interpreter stand-in, run as its own process on a drive map
// handed down in the environment, as the installer runs it.
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include "tests/installer-platform/platform_support.h"

#include "tests/common/hostile_name.h"
#include "tests/common/zip_builder.h"

namespace {

using platformtest::ProcessOptions;
using platformtest::ProcessResult;
using platformtest::TempFolder;
namespace fs = std::filesystem;

// Drive C: with QIRAPLAY, drive A: the distribution disk, current.
class StandIn : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(c() / "QIRAPLAY");
        platformtest::writeFile(disk() / "README", "The README of the disk.\r\n");
        platformtest::writeFile(disk() / "Notes.Txt", "not a program\n");
    }
    fs::path c() const { return root / "c"; }
    fs::path disk() const { return root / "disk"; }

    ProcessResult run(const std::string& command, std::optional<long> fileSizeLimit = std::nullopt) const {
        ProcessOptions options;
        options.arguments = {platformtest::standInPath().string(), "/c", command};
        options.setEnv = {{"QIRA_DRIVE_A", disk().string()},
                          {"QIRA_DRIVE_C", c().string()},
                          {"QIRA_CURRENT_DRIVE", "A"},
                          {"QIRA_DIR_A", "\\"},
                          {"QIRA_DIR_C", "\\"}};
        options.workingDirectory = disk();
        options.fileSizeLimit = fileSizeLimit;
        return platformtest::runProcess(options);
    }

    TempFolder root;
};

TEST_F(StandIn, CopiesToADirectoryOrAFile) {
    const struct {
        const char* command;
        const char* installed;  // below C:
    } cases[] = {
        {"copy README C:\\QIRAPLAY", "QIRAPLAY/README"},
        {"COPY readme c:\\qiraplay\\", "QIRAPLAY/README"},
        {"copy A:\\README C:\\QIRAPLAY\\READ.ME", "QIRAPLAY/READ.ME"},
        {"copy README C:\\", "README"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.command);
        fs::remove_all(c());
        fs::create_directories(c() / "QIRAPLAY");
        const ProcessResult result = run(test.command);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "        1 file(s) copied\n");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(platformtest::readFile(c() / test.installed), "The README of the disk.\r\n");
    }
}

TEST_F(StandIn, RedirectsTheStandardOutput) {
    ProcessResult result = run("copy README C:\\QIRAPLAY >nul");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(fs::exists(c() / "QIRAPLAY" / "README"));

    result = run("copy README C:\\QIRAPLAY\\TWO >C:\\LOG.TXT");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(platformtest::readFile(c() / "LOG.TXT"), "        1 file(s) copied\n");
    result = run("copy README C:\\QIRAPLAY\\THREE >> C:\\LOG.TXT");
    EXPECT_EQ(platformtest::readFile(c() / "LOG.TXT"), "        1 file(s) copied\n        1 file(s) copied\n");
}

TEST_F(StandIn, AFailedCopySaysSoAndLeavesNoFile) {
    const struct {
        const char* name;
        std::string command;
        std::optional<long> fileSizeLimit;
        const char* message;
    } cases[] = {
        {"missing source", "copy MISSING C:\\QIRAPLAY", {}, "File not found - MISSING\n"},
        {"missing source, output discarded", "copy MISSING C:\\QIRAPLAY >nul", {}, "File not found - MISSING\n"},
        {"missing destination folder", "copy README C:\\NONE\\", {}, "Invalid directory\n"},
        {"disk full", "copy BIG C:\\QIRAPLAY", 4096, "Insufficient disk space\n"},
    };
    platformtest::writeFile(disk() / "BIG", std::string(100000, 'b'));
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const ProcessResult result = run(test.command, test.fileSizeLimit);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, test.message);
        EXPECT_EQ(platformtest::listTree(c()), std::vector<std::string>{"QIRAPLAY"}) << "no partial or temporary file";
    }
    EXPECT_EQ(run("copy README A:\\readme").err, "File cannot be copied onto itself\n");
    EXPECT_EQ(platformtest::readFile(disk() / "README"), "The README of the disk.\r\n");
}

TEST_F(StandIn, RefusesWhatItCannotRun) {
    for (const char* command : {"NOSUCH C:\\QIRAPLAY\\", "NOTES.TXT", "notes", "C:\\QIRAPLAY"}) {
        SCOPED_TRACE(command);
        const ProcessResult result = run(command);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "Bad command or file name\n");
    }
}

TEST_F(StandIn, RunsAHostProgramWithItsArguments) {
    platformtest::writeFile(disk() / "Hello.exe", "#!/bin/sh\necho \"hello $*\"\nexit 3\n");
    fs::permissions(disk() / "Hello.exe", fs::perms::owner_all);
    for (const char* command : {"HELLO C:\\QIRAPLAY\\", "hello.EXE C:\\QIRAPLAY\\", "A:\\HELLO C:\\QIRAPLAY\\"}) {
        SCOPED_TRACE(command);
        const ProcessResult result = run(command);
        EXPECT_EQ(result.out, "hello C:\\QIRAPLAY\\\n");
        EXPECT_EQ(result.status, 3) << "the program's status";
    }
}

// A ZIP archive written with libarchive, entries as given, of any type.
struct Entry {
    std::string name{};
    std::string data{};
    mode_t type = AE_IFREG;
    std::string link{};
};

std::string zipArchive(const std::vector<Entry>& entries) {
    std::string bytes(1 << 20, '\0');
    size_t used = 0;
    archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    archive_write_open_memory(zip, bytes.data(), bytes.size(), &used);
    for (const Entry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        archive_entry_set_filetype(entry, e.type);
        archive_entry_set_perm(entry, 0644);
        if (!e.link.empty()) archive_entry_set_symlink(entry, e.link.c_str());
        archive_entry_set_size(entry, la_int64_t(e.data.size()));
        archive_write_header(zip, entry);
        archive_write_data(zip, e.data.data(), e.data.size());
        archive_entry_free(entry);
    }
    archive_write_close(zip);
    archive_write_free(zip);
    bytes.resize(used);
    return bytes;
}

TEST_F(StandIn, UnpacksAModuleIntoTheDirectoryOfItsArgument) {
    // The archive comes from Info-ZIP's zip, not from the code under test.
    fs::create_directories(root / "files" / "DRIVERS");
    platformtest::writeFile(root / "files" / "QIRAPLAY.EXE", "player");
    platformtest::writeFile(root / "files" / "DRIVERS" / "ADLIB.DRV", "driver");
    ASSERT_EQ(
        std::system(("cd " + (root / "files").string() + " && zip -q -0 -r ../plain.zip QIRAPLAY.EXE DRIVERS").c_str()),
        0);
    const std::string archive = platformtest::readFile(root / "plain.zip");
    const struct {
        const char* name;
        std::string module;
        const char* command;
    } cases[] = {
        {"bare archive", archive, "QIRAMUSC.EXE C:\\QIRAPLAY\\"},
        {"program stub in front", "MZ" + std::string(4000, '\x90') + archive, "qiramusc C:\\QIRAPLAY"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(c() / "QIRAPLAY");
        fs::create_directories(c() / "QIRAPLAY");
        platformtest::writeFile(disk() / "QIRAMUSC.EXE", test.module);
        const ProcessResult result = run(test.command);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(platformtest::readFile(c() / "QIRAPLAY" / "QIRAPLAY.EXE"), "player");
        EXPECT_EQ(platformtest::readFile(c() / "QIRAPLAY" / "DRIVERS" / "ADLIB.DRV"), "driver");
        EXPECT_NE(result.out.find("QIRAPLAY.EXE"), std::string::npos);
    }
    EXPECT_EQ(run("QIRAMUSC.EXE C:\\MISSING\\").status, 1);
    EXPECT_EQ(run("QIRAMUSC.EXE").status, 1);
}

// Entry and file names that hold what a terminal acts on, in the lines that
// name them ("Extracting ...", "unsafe entry: ...", DOS's own): escaped,
// never raw.
TEST_F(StandIn, PrintsNamesWithControlBytesEscaped) {
    using testcommon::hostileName;
    const struct {
        const char* name;
        std::vector<Entry> entries;
        const char* command;
    } cases[] = {
        {"an entry", {{hostileName + ".TXT", "text"}}, "EVIL.EXE C:\\QIRAPLAY\\"},
        {"an entry that leaves", {{"../" + hostileName, "evil"}}, "EVIL.EXE C:\\QIRAPLAY\\"},
        {"a destination", {{"GOOD.TXT", "good"}}, ""},
        {"a file to copy", {}, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        platformtest::writeFile(disk() / "EVIL.EXE", zipArchive(test.entries));
        std::string command = test.command;
        if (command.empty())
            command =
                test.entries.empty() ? "copy " + hostileName + " C:\\QIRAPLAY" : "EVIL.EXE C:\\" + hostileName + "\\";
        const ProcessResult result = run(command);
        EXPECT_TRUE(testcommon::noRawControls(result.out + result.err)) << result.out << result.err;
        EXPECT_NE((result.out + result.err).find("\\033"), std::string::npos)
            << "[" << result.out << "][" << result.err << "]";
    }
}

TEST_F(StandIn, RefusesAModuleWithEntriesThatLeaveTheDirectory) {
    fs::create_directories(root / "elsewhere");
    fs::create_directory_symlink(root / "elsewhere", c() / "QIRAPLAY" / "LINK");
    const struct {
        const char* name;
        std::vector<Entry> entries;
    } cases[] = {
        {"parent directory", {{"GOOD.TXT", "good"}, {"../EVIL.TXT", "evil"}}},
        {"parent inside a path", {{"GOOD.TXT", "good"}, {"SUB/../../EVIL.TXT", "evil"}}},
        {"backslashes", {{"GOOD.TXT", "good"}, {"..\\EVIL.TXT", "evil"}}},
        {"absolute name", {{"GOOD.TXT", "good"}, {"/tmp/EVIL.TXT", "evil"}}},
        {"drive letter", {{"GOOD.TXT", "good"}, {"C:EVIL.TXT", "evil"}}},
        {"empty component", {{"GOOD.TXT", "good"}, {"SUB//EVIL.TXT", "evil"}}},
        {"symbolic link", {{"GOOD.TXT", "good"}, {"EVIL", "", AE_IFLNK, "/etc"}}},
        {"through a link in the target", {{"LINK/EVIL.TXT", "evil"}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        platformtest::writeFile(disk() / "EVIL.EXE", zipArchive(test.entries));
        const ProcessResult result = run("EVIL.EXE C:\\QIRAPLAY\\");
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("unsafe entry"), std::string::npos) << result.err;
        EXPECT_EQ(platformtest::listTree(c()), (std::vector<std::string>{"QIRAPLAY", "QIRAPLAY/LINK"}));
        EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
        EXPECT_FALSE(fs::exists(root / "EVIL.TXT"));
        EXPECT_FALSE(fs::exists("/tmp/EVIL.TXT"));
    }
}

}  // namespace

namespace {

// The demo disk's SAMPLES.EXE: the DOS self-extractor with the archive behind.
std::string samplesModule() { return platformtest::readFile(platformtest::demoDiskPath() / "SAMPLES.EXE"); }

uint32_t littleEndian(const std::string& bytes, std::size_t at, int count) {
    uint32_t value = 0;
    for (int i = count; i-- > 0;) value = value << 8 | uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

// Where the archive behind the module's program starts, from its end record.
std::size_t archiveStart(const std::string& module) {
    const std::size_t end = module.rfind("PK\x05\x06");
    return end - littleEndian(module, end + 12, 4) - littleEndian(module, end + 16, 4);
}

// The offset of the first entry's data.
std::size_t firstEntryData(const std::string& module) {
    const std::size_t local = archiveStart(module);
    return local + 30 + littleEndian(module, local + 26, 2) + littleEndian(module, local + 28, 2);
}

TEST_F(StandIn, ADamagedModuleSaysWhatIsWrongAndLeavesNothing) {
    const std::string good = samplesModule();
    std::string corrupted = good;
    corrupted[firstEntryData(good) + 3] ^= 0x5A;
    const std::size_t program = archiveStart(good);
    const std::string bomb = zipbuilder::build({{"BIG.DAT", std::string(16 << 20, '\0'), true, 1000}});
    const struct {
        const char* name;
        std::string module;
        std::optional<long> fileSizeLimit;
        std::string message;
    } cases[] = {
        {"cut to 3000 bytes, inside the program",
         good.substr(0, 3000),
         {},
         "SAMPLES.EXE: damaged archive: cut short\n"},
        {"cut inside the archive", good.substr(0, program + 200), {}, "SAMPLES.EXE: damaged archive: cut short\n"},
        {"a byte of data changed", corrupted, {}, "SAMPLES.EXE: damaged archive: CRC error in BLUES.SNG\n"},
        {"an archive of nothing", zipbuilder::build({}), {}, "SAMPLES.EXE: damaged archive: no entries\n"},
        {"the program without its archive",
         good.substr(0, program),
         {},
         "SAMPLES.EXE: not a module: no archive behind the DOS program\n"},
        {"an entry that holds more than it declares",
         bomb,
         {},
         "SAMPLES.EXE: damaged archive: BIG.DAT holds more than its declared 1000 bytes\n"},
        {"the disk fills up",
         zipbuilder::build({{"SMALL.TXT", std::string(500, 's')}, {"BIG.DAT", std::string(100000, 'b')}}), 4096,
         "SAMPLES.EXE: insufficient disk space for BIG.DAT\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(c() / "QIRAPLAY");
        fs::create_directories(c() / "QIRAPLAY");
        platformtest::writeFile(disk() / "SAMPLES.EXE", test.module);
        const ProcessResult result = run("SAMPLES.EXE C:\\QIRAPLAY\\", test.fileSizeLimit);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, test.message);
        EXPECT_EQ(platformtest::listTree(c()), std::vector<std::string>{"QIRAPLAY"}) << "nothing half-written";
    }
    platformtest::writeFile(disk() / "SAMPLES.EXE", good);
    const ProcessResult result = run("SAMPLES.EXE C:\\QIRAPLAY\\");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(platformtest::listTree(c()),
              (std::vector<std::string>{"QIRAPLAY", "QIRAPLAY/BLUES.SNG", "QIRAPLAY/MARCH.SNG", "QIRAPLAY/STANDARD.BNK",
                                        "QIRAPLAY/WALTZ.SNG"}));
}

}  // namespace

namespace {

TEST(StandInCommandLine, HelpVersionAndUsageErrors) {
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* out;  // the start of the standard output
        const char* err;
    } cases[] = {
        {{"--help"}, 0, "Usage: qiracmd [OPTION]... /c COMMAND", ""},
        {{"-h", "/c", "copy"}, 0, "Usage: qiracmd ", ""},
        {{"--version"}, 0, "qiracmd (QIRA Music System) ", ""},
        {{}, 125, "", "qiracmd: missing /c and the command to run\nTry 'qiracmd --help'.\n"},
        {{"--bogus", "/c", "copy"}, 125, "", "qiracmd: unknown option '--bogus'\nTry 'qiracmd --help'.\n"},
        {{"copy", "A", "B"}, 125, "", "qiracmd: expected /c before the command, not 'copy'\nTry 'qiracmd --help'.\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.arguments.empty() ? "(none)" : test.arguments.front());
        ProcessOptions options;
        options.arguments = {platformtest::standInPath().string()};
        options.arguments.insert(options.arguments.end(), test.arguments.begin(), test.arguments.end());
        const ProcessResult result = platformtest::runProcess(options);
        EXPECT_EQ(result.status, test.status);
        EXPECT_EQ(result.out.rfind(test.out, 0), 0u) << result.out;
        EXPECT_EQ(result.err, test.err);
        EXPECT_EQ(result.out.find(platformtest::standInPath().parent_path().string()), std::string::npos)
            << "no build path";
    }
}

}  // namespace
