// The host `qira-install` program on the demo disk with standard input and
// output redirected: each input byte is one key, the output carries no
// control sequences, and the end of the input aborts; its command line, and
// what it tells about the host folders on the standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/installer-platform/platform_support.h"

#include "tests/common/hostile_name.h"

namespace {

using platformtest::ProcessOptions;
using platformtest::ProcessResult;
using platformtest::TempFolder;
namespace fs = std::filesystem;

class Install : public ::testing::Test {
protected:
    ProcessResult run(const std::string& keys, const fs::path& workingDirectory = platformtest::demoDiskPath(),
                      const std::vector<std::string>& arguments = {},
                      const std::map<std::string, std::string>& moreEnv = {}) const {
        ProcessOptions options;
        options.arguments = {platformtest::installPath().string()};
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        options.setEnv = {{"QIRA_DRIVE_C", c.path().string()}};
        options.setEnv.insert(moreEnv.begin(), moreEnv.end());
        options.unsetEnv = {"COMSPEC"};
        options.workingDirectory = workingDirectory;
        options.input = keys;
        return platformtest::runProcess(options);
    }
    TempFolder c;
};

const std::vector<std::string> everyModuleInstalled = {"QIRAPLAY",
                                                       "QIRAPLAY/ADLIB.DRV",
                                                       "QIRAPLAY/BLUES.SNG",
                                                       "QIRAPLAY/KAVLIN.EXE",
                                                       "QIRAPLAY/KAVLIN.TXT",
                                                       "QIRAPLAY/MARCH.SNG",
                                                       "QIRAPLAY/QIRAMUSC.DOC",
                                                       "QIRAPLAY/QIRAPLAY.CFG",
                                                       "QIRAPLAY/QIRAPLAY.EXE",
                                                       "QIRAPLAY/README",
                                                       "QIRAPLAY/SBPRO.DRV",
                                                       "QIRAPLAY/STANDARD.BNK",
                                                       "QIRAPLAY/WALTZ.SNG"};

TEST_F(Install, InstallsTheDemoDiskFromKeyBytes) {
    // README no, five modules yes, drive C, the default directory, confirm.
    const ProcessResult result = run("nyyyyyC\ry");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "qira-install: C:\\QIRAPLAY is the host folder " + (c / "QIRAPLAY").string() + "\n");
    EXPECT_EQ(platformtest::listTree(c.path()), everyModuleInstalled);
    EXPECT_EQ(platformtest::readFile(c / "QIRAPLAY/README"),
              platformtest::readFile(platformtest::demoDiskPath() / "README"));
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << "no control sequences off the terminal";
    EXPECT_NE(result.out.find("Installing Kavlin .ROL Song File Player...\n\nExtracting KAVLIN.EXE\n"),
              std::string::npos);
    EXPECT_NE(result.out.find("Installation complete.\n\nDocumentation contained in file QIRAMUSC.DOC\n\n"
                              "Type:  QIRAPLAY.EXE <ENTER>\nto start QIRA Music System.\n\n"),
              std::string::npos);
}

// Without a terminal there is no cursor to move: each question of the
// dialogue starts a line of its own, and a centred title stands behind
// blanks, so that the output reads as the dialogue went.
TEST_F(Install, WithoutATerminalEachQuestionStartsALine) {
    const ProcessResult result = run("nyyyyyC\ry");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string title =
        std::string(30, ' ') + "QIRA Music System\n" + std::string(31, ' ') + "Install Program\n\n";
    EXPECT_EQ(result.out.rfind(title + "View README file (y/n)? \n" + title + "Select which modules", 0), 0u)
        << result.out;
    EXPECT_NE(result.out.find("Which drive to install to? C\n\nChecking available space on drive C...\n"
                              "Which directory to install to? \\QIRAPLAY\nInstall to C:\\QIRAPLAY ? \n"
                              "Installing to C:\\QIRAPLAY...\n"),
              std::string::npos)
        << result.out;
}

TEST_F(Install, AnExtendedKeyIsAZeroByteAndItsScanCode) {
    // In the directory editor the 0 is refused and the scan code 48h of
    // cursor up is stored like the letter H: \QIRAPLAYH, which DOS, and so
    // the host drive, makes QIRAPLAY.
    using namespace std::string_literals;
    const ProcessResult result = run("nynnnnC\0\x48\ry"s);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Install to C:\\QIRAPLAYH ?"), std::string::npos) << result.out;
    EXPECT_EQ(platformtest::listTree(c.path()),
              (std::vector<std::string>{"QIRAPLAY", "QIRAPLAY/ADLIB.DRV", "QIRAPLAY/QIRAPLAY.CFG",
                                        "QIRAPLAY/QIRAPLAY.EXE", "QIRAPLAY/SBPRO.DRV"}));
}

TEST_F(Install, TheEndOfTheInputAborts) {
    const struct {
        const char* name;
        std::string keys;
    } cases[] = {
        {"no keys at all", ""},
        {"at the module questions", "ny"},
        {"at the directory", "nyyyyyC\\SOME"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const ProcessResult result = run(test.keys);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "\nInstallation aborted.\n");
        EXPECT_TRUE(fs::is_empty(c.path()));
    }
}

TEST_F(Install, OutsideTheDistributionDirectoryExplainsAndEnds) {
    TempFolder elsewhere;
    const ProcessResult result = run("", elsewhere.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind("Unable to locate file 'QIRAMUSC.DSK'.\n\n", 0), 0u);
}

TEST_F(Install, TheRootOfADriveIsNamedAsTheDrivesFolder) {
    const ProcessResult result = run("nynnnnC\b\b\b\b\b\b\b\b\b\ry");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(c / "QIRAPLAY.EXE"));
    EXPECT_EQ(result.err, "qira-install: C:\\ is the host folder " + c.path().string() + "\n");
}

TEST_F(Install, ADriveVariableWithoutItsFolderIsWarnedAboutAndLeftOut) {
    const fs::path missing = c / "no-such-folder";
    const ProcessResult result =
        run("nyyyyy\x1b", platformtest::demoDiskPath(), {}, {{"QIRA_DRIVE_D", missing.string()}});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "qira-install: warning: QIRA_DRIVE_D names '" + missing.string() +
                              "', which is not a folder; drive D: is not offered\n");
    EXPECT_NE(result.out.find("Valid drives:  A,C\n"), std::string::npos) << result.out;
}

// Typed "\QIRAPLAY\\": one backslash is cut, and DOS refuses to make a
// directory whose name still ends in one.
TEST_F(Install, ADirectoryEndingInABackslashIsRefusedAsOnDos) {
    const ProcessResult result = run("nyyyyyC\\\\\ry");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "\nUnable to create directory '\\QIRAPLAY\\'.\nInstallation aborted.\n\n");
    EXPECT_TRUE(fs::is_empty(c.path()));
}

// The directory as DOS takes it: a device name refused with the message of
// the forbidden characters, before a folder of that name is made; a name of
// two dots refused as DOS refuses it; a long name cut to 8.3, so that a DOS program run later over the folder finds it
// (the same on DOS: tests/dos/dosbox_install.cpp).
TEST_F(Install, DeviceNamesAreRefusedAndLongNamesCutAsOnDos) {
    const struct {
        std::string typed;
        int status;
        std::string err;
        std::vector<std::string> made;
    } cases[] = {
        {"\\NUL", 1, "\nUnable to create directory '\\NUL'.\nInstallation aborted.\n\n", {}},
        {"\\CON.DIR", 1, "\nUnable to create directory '\\CON.DIR'.\nInstallation aborted.\n\n", {}},
        {"\\AUX", 1, "\nUnable to create directory '\\AUX'.\nInstallation aborted.\n\n", {}},
        {"\\A.B.C", 1, "\nUnable to create directory '\\A.B.C'.\nInstallation aborted.\n\n", {}},
        {"\\LONGDIRNAME",
         0,
         "qira-install: C:\\LONGDIRN is the host folder " + (c / "LONGDIRN").string() + "\n",
         {"LONGDIRN", "LONGDIRN/README"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.typed);
        fs::remove_all(c / "LONGDIRN");
        const ProcessResult result = run("nnnynnC" + std::string(9, '\b') + test.typed + "\ry");
        EXPECT_EQ(result.status, test.status);
        EXPECT_EQ(result.err, test.err);
        EXPECT_EQ(platformtest::listTree(c.path()), test.made);
    }
}

// A folder that the host will not make: the dialogue's message as on DOS,
// then one line that says why in the host's terms. DOS's own refusals (a
// name ending in a backslash, a missing parent) get no such line.
TEST_F(Install, AFolderTheHostRefusesIsExplainedAfterTheDialoguesMessage) {
    const std::string dialogue = "\nUnable to create directory '\\QIRAPLAY'.\nInstallation aborted.\n\n";
    const fs::path folder = c / "QIRAPLAY";
    const std::string typed = "nyyyyyC\ry";
    {
        SCOPED_TRACE("a second installation into the same folder");
        ASSERT_EQ(run(typed).status, 0);
        const ProcessResult again = run(typed);
        EXPECT_EQ(again.status, 1);
        EXPECT_EQ(again.err, dialogue + "qira-install: C:\\QIRAPLAY exists already: it is the host folder " +
                                 folder.string() + "\n");
        fs::remove_all(folder);
    }
    {
        SCOPED_TRACE("a file of that name");
        platformtest::writeFile(folder, "in the way");
        const ProcessResult result = run(typed);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, dialogue + "qira-install: C:\\QIRAPLAY exists already: the host path " + folder.string() +
                                  " is not a folder\n");
        fs::remove(folder);
    }
    {
        SCOPED_TRACE("a parent the user may not write in");
        // Root may write anywhere: the installer then runs as nobody.
        const fs::path locked = c / "RO";
        fs::create_directory(locked);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(c.path(), fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
        ProcessOptions options;
        fs::path program = platformtest::installPath(), disk = platformtest::demoDiskPath();
        const platformtest::TempFolder copies;
        if (::geteuid() == 0) {
            options.arguments = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
            // nobody runs a copy of the programs and the disk: the build
            // tree may stand where nobody may not enter (a checkout under
            // /root).
            fs::permissions(copies.path(), fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
            const fs::path bin = copies / "bin", copied = copies / "disk";
            fs::create_directory(bin);
            for (const fs::path& file : {program, program.parent_path() / "qiracmd"})
                fs::copy_file(file, bin / file.filename());
            fs::copy(disk, copied, fs::copy_options::recursive);
            program = bin / program.filename();
            disk = copied;
        }
        options.arguments.push_back(program.string());
        options.setEnv = {{"QIRA_DRIVE_C", c.path().string()}};
        options.unsetEnv = {"COMSPEC"};
        options.workingDirectory = disk;
        options.input = "nyyyyyC" + std::string(9, '\b') + "\\RO\\QIRAPLAY\ry";
        const ProcessResult result = platformtest::runProcess(options);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err,
                  "\nUnable to create directory '\\RO\\QIRAPLAY'.\nInstallation aborted.\n\n"
                  "qira-install: C:\\RO\\QIRAPLAY: cannot make the host folder " +
                      (locked / "QIRAPLAY").string() + ": Permission denied\n");
    }
}

// A module that cannot be unpacked makes the interpreter end with a
// non-zero status: the installation stops there with the command, the
// modules before it stay, the module itself leaves nothing, the one after it
// is not installed, and nothing says the installation completed.
TEST_F(Install, AFailedModuleCommandEndsTheInstallation) {
    const struct {
        const char* name;
        void (*damage)(const fs::path&);
    } cases[] = {
        {"cut short", [](const fs::path& module) { fs::resize_file(module, 3000); }},
        {"a byte of a file's data changed",
         [](const fs::path& module) {
             // The modules are stored archives: the placeholder song's text
             // stands in the module as it is.
             std::string bytes = platformtest::readFile(module);
             const auto text = bytes.find("twelve-bar blues");
             ASSERT_NE(text, std::string::npos);
             bytes[text] = 'T';
             platformtest::writeFile(module, bytes);
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TempFolder disk;
        for (const auto& entry : fs::directory_iterator(platformtest::demoDiskPath()))
            fs::copy_file(entry.path(), disk / entry.path().filename().string());
        test.damage(disk / "SAMPLES.EXE");
        fs::remove_all(c / "QIRAPLAY");
        const ProcessResult result = run("nyyyyyC\ry", disk.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("Error executing 'SAMPLES.EXE C:\\QIRAPLAY\\'.\nInstallation aborted.\n\n"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(result.out.find("Installation complete."), std::string::npos);
        EXPECT_EQ(result.err.find("host folder"), std::string::npos);
        EXPECT_TRUE(fs::exists(c / "QIRAPLAY" / "README")) << "the modules before it stay installed";
        for (const char* name : {"BLUES.SNG", "MARCH.SNG", "WALTZ.SNG", "STANDARD.BNK"})
            EXPECT_FALSE(fs::exists(c / "QIRAPLAY" / name)) << name << " of the damaged module";
        EXPECT_FALSE(fs::exists(c / "QIRAPLAY" / "KAVLIN.EXE")) << "the module after it is not installed";
    }
}

// Names that hold what a terminal acts on, in the drive warning and the
// usage errors: escaped, never raw.
TEST_F(Install, PrintsNamesWithControlBytesEscaped) {
    const fs::path missing = c / testcommon::hostileName;
    const ProcessResult warned =
        run("nyyyyy\x1b", platformtest::demoDiskPath(), {}, {{"QIRA_DRIVE_D", missing.string()}});
    const ProcessResult refused = run("", platformtest::demoDiskPath(), {testcommon::hostileName});
    for (const ProcessResult& result : {warned, refused}) {
        EXPECT_TRUE(testcommon::noRawControls(result.err)) << result.err;
        EXPECT_NE(result.err.find("\\033"), std::string::npos) << result.err;
    }
    EXPECT_EQ(refused.status, 2);
}

TEST_F(Install, CommandLine) {
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* out;  // the start of the standard output
        const char* err;  // the whole standard error
    } cases[] = {
        {{"--help"}, 0, "Usage: qira-install [OPTION]\n", ""},
        {{"-h"}, 0, "Usage: qira-install [OPTION]\n", ""},
        {{"--he"}, 0, "Usage: qira-install [OPTION]\n", ""},
        {{"--version"}, 0, "qira-install (QIRA Music System) 1.3\n", ""},
        {{"--bogus"}, 2, "", "qira-install: unknown option '--bogus'\nTry 'qira-install --help'.\n"},
        {{"-x"}, 2, "", "qira-install: unknown option '-x'\nTry 'qira-install --help'.\n"},
        {{"--help=yes"}, 2, "", "qira-install: option '--help' takes no value\nTry 'qira-install --help'.\n"},
        {{"C:"}, 2, "", "qira-install: unexpected argument 'C:'\nTry 'qira-install --help'.\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.arguments.front());
        // Keys that would install everything, were the dialogue to start.
        const ProcessResult result = run("nyyyyyC\ry", platformtest::demoDiskPath(), test.arguments);
        EXPECT_EQ(result.status, test.status);
        EXPECT_EQ(result.out.rfind(test.out, 0), 0u) << result.out;
        EXPECT_EQ(result.err, test.err);
        EXPECT_TRUE(fs::is_empty(c.path())) << "no dialogue";
    }
}

TEST_F(Install, TheHelpExplainsTheDriveMapAndTheCommandInterpreter) {
    const ProcessResult result = run("", platformtest::demoDiskPath(), {"--help"});
    for (const char* text : {"QIRA_DRIVE_A", "QIRA_DRIVE_Z", "home folder", "COMSPEC", "qiracmd", "Exit status"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(result.out.find(text), std::string::npos);
    }
    EXPECT_EQ(result.out.find("Install Program"), std::string::npos);
}

}  // namespace
