// The command-interpreter stand-in, run as its own process on a drive map
// handed down in the environment, as the installer runs it.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/installer-platform/platform_support.h"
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

    ProcessResult run(const std::string& command, std::optional<long> fileSizeLimit = std::nullopt, int signal = 0,
                      std::chrono::microseconds signalAfter = {}) const {
        ProcessOptions options;
        options.signal = signal;
        options.signalAfter = signalAfter;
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
    // In MODULE.STB's words: the module's name, the destination with its backslash.
    const struct {
        const char* command;
        const char* err;
    } refused[] = {
        {"QIRAMUSC.EXE C:\\MISSING", "QIRAMUSC.EXE: Invalid directory - C:\\MISSING\\\n"},
        {"QIRAMUSC.EXE", "QIRAMUSC.EXE: Required parameter missing\n"},
    };
    for (const auto& test : refused) {
        const ProcessResult result = run(test.command);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, test.err);
    }
}

// Every name DOS would not keep as it stands is refused, the same names and
// words as MODULE.STB (tests/dos/dosbox_install.cpp): a way out of the
// destination or a device is unsafe; a name DOS would cut or change is no
// DOS name, also one in UTF-8.
TEST_F(StandIn, RefusesAModuleWithNamesDosWouldNotKeep) {
    fs::create_directories(root / "elsewhere");
    fs::create_directory_symlink(root / "elsewhere", c() / "QIRAPLAY" / "LINK");
    const struct {
        std::string name;
        std::string message;
        uint16_t flags = 0;
    } cases[] = {
        {"../EVIL.TXT", "unsafe entry: ..\\EVIL.TXT"},
        {"SUB/../../EVIL.TXT", "unsafe entry: SUB\\..\\..\\EVIL.TXT"},
        {"..\\EVIL.TXT", "unsafe entry: ..\\EVIL.TXT"},
        {"/tmp/EVIL.TXT", "unsafe entry: \\tmp\\EVIL.TXT"},
        {"C:EVIL.TXT", "unsafe entry: C:EVIL.TXT"},
        {"SUB//EVIL.TXT", "unsafe entry: SUB\\\\EVIL.TXT"},
        {"...\\X1.TXT", "unsafe entry: ...\\X1.TXT"},
        {"....\\X2.TXT", "unsafe entry: ....\\X2.TXT"},
        {".....\\X3.TXT", "unsafe entry: .....\\X3.TXT"},
        {"SUB\\...\\X5.TXT", "unsafe entry: SUB\\...\\X5.TXT"},
        {".. \\X7.TXT", "unsafe entry: .. \\X7.TXT"},
        {" ..\\X8.TXT", "unsafe entry:  ..\\X8.TXT"},
        {"..  \\X9.TXT", "unsafe entry: ..  \\X9.TXT"},
        {"./X.TXT", "unsafe entry: .\\X.TXT"},
        {"NUL", "unsafe entry: NUL"},
        {"con.txt", "unsafe entry: con.txt"},
        {"SUB/AUX/X.TXT", "unsafe entry: SUB\\AUX\\X.TXT"},
        {"LPT1.DOC", "unsafe entry: LPT1.DOC"},
        {"LONGFILENAME.TXT", "not a DOS name: LONGFILENAME.TXT"},
        {"README.TEXT", "not a DOS name: README.TEXT"},
        {"A B.TXT", "not a DOS name: A B.TXT"},
        {"FOO.", "not a DOS name: FOO."},
        {".PROFILE", "not a DOS name: .PROFILE"},
        {"A.B.C", "not a DOS name: A.B.C"},
        {"CAF\xC3\x89.TXT", "not a DOS name: CAF\xC3\x89.TXT", 0x800},
        {"LINK/EVIL.TXT", "cannot write LINK\\EVIL.TXT"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        platformtest::writeFile(
            disk() / "EVIL.EXE",
            zipbuilder::build({{"GOOD.TXT", "good"}, {test.name, "evil", false, {}, {}, test.flags}}));
        const ProcessResult result = run("EVIL.EXE C:\\QIRAPLAY\\");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "EVIL.EXE: " + test.message + "\n");
        EXPECT_EQ(platformtest::listTree(c()), (std::vector<std::string>{"QIRAPLAY", "QIRAPLAY/LINK"}));
        EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
        EXPECT_FALSE(fs::exists(root / "EVIL.TXT"));
        EXPECT_FALSE(fs::exists("/tmp/EVIL.TXT"));
    }
}

// A signal at points all through a long unpack: qiracmd ends by it, and
// the destination holds nothing of the module, its older file as it was;
// or, where the signal came too late, all of it. SIGKILL, which no program
// can catch, leaves temporary files; the next run into the folder removes
// them.
TEST_F(StandIn, ASignalInMidUnpackLeavesNothing) {
    std::string big(48 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 >> 3);
    platformtest::writeFile(disk() / "BIG.EXE", zipbuilder::build({{"SMALL.TXT", "newer"}, {"BIG.DAT", big}}));
    const std::vector<std::string> older{"QIRAPLAY", "QIRAPLAY/SMALL.TXT"};
    int interrupted = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const int after : {2, 60, 150, 280, 450}) {
            SCOPED_TRACE(std::to_string(signal) + " after " + std::to_string(after) + " ms");
            fs::remove_all(c() / "QIRAPLAY");
            platformtest::writeFile(c() / "QIRAPLAY" / "SMALL.TXT", "older");
            const ProcessResult result =
                run("BIG.EXE C:\\QIRAPLAY\\", std::nullopt, signal, std::chrono::milliseconds(after));
            if (result.status == 0) {
                EXPECT_EQ(platformtest::listTree(c()),
                          (std::vector<std::string>{"QIRAPLAY", "QIRAPLAY/BIG.DAT", "QIRAPLAY/SMALL.TXT"}));
                continue;
            }
            ++interrupted;
            EXPECT_EQ(result.status, 128 + signal) << result.err;
            EXPECT_EQ(platformtest::listTree(c()), older);
            EXPECT_EQ(platformtest::readFile(c() / "QIRAPLAY" / "SMALL.TXT"), "older");
        }
    }
    EXPECT_GE(interrupted, 6) << "the signals came after the unpacking";

    fs::remove_all(c() / "QIRAPLAY");
    fs::create_directories(c() / "QIRAPLAY");
    ProcessResult result = run("BIG.EXE C:\\QIRAPLAY\\", std::nullopt, SIGKILL, std::chrono::milliseconds(400));
    ASSERT_EQ(result.status, 128 + SIGKILL);
    platformtest::writeFile(disk() / "OTHER.EXE", zipbuilder::build({{"OTHER.TXT", "other"}}));
    result = run("OTHER.EXE C:\\QIRAPLAY\\");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(platformtest::listTree(c()), (std::vector<std::string>{"QIRAPLAY", "QIRAPLAY/OTHER.TXT"}));
}

// DOS has no links: a link entry (Info-ZIP's zip -y stores one) unpacks as
// the plain file DOS makes of it, its target's text, and no link is made.
TEST_F(StandIn, ALinkEntryIsAPlainFile) {
    fs::create_directories(root / "files");
    platformtest::writeFile(root / "files" / "GOOD.TXT", "good");
    fs::create_directory_symlink("/etc", root / "files" / "EVIL");
    ASSERT_EQ(std::system(("cd " + (root / "files").string() + " && zip -q -0 -y ../LINKS.EXE GOOD.TXT EVIL").c_str()),
              0);
    fs::copy_file(root / "LINKS.EXE", disk() / "LINKS.EXE");
    const ProcessResult result = run("LINKS.EXE C:\\QIRAPLAY\\");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(fs::is_symlink(c() / "QIRAPLAY" / "EVIL"));
    EXPECT_EQ(platformtest::readFile(c() / "QIRAPLAY" / "EVIL"), "/etc");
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
    const std::string bomb = zipbuilder::build({{"BIG.DAT", std::string(16 << 20, '\0'), false, 1000}});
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
        {"an entry that holds more than it declares", bomb, {}, "SAMPLES.EXE: damaged archive: bad entry BIG.DAT\n"},
        {"a compressed entry, which MODULE.STB cannot unpack either",
         zipbuilder::build({{"A.TXT", std::string(100, 'a'), true}}),
         {},
         "SAMPLES.EXE: A.TXT is compressed or encrypted; modules store their files\n"},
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
