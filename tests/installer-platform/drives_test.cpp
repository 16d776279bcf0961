// The drive map: which drive is current at start, how DOS paths resolve
// inside a drive's folder (case, "..", symbolic links, forbidden names), and
// DOS's make and change directory.
#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "host/drives/drive_map.h"
#include "tests/installer-platform/platform_support.h"

namespace {

using dos::posix::DriveMap;
using platformtest::TempFolder;
namespace fs = std::filesystem;

// C: over a folder with a few real names in mixed case, a link that leads
// out of the drive and one that stays inside; D: over a second folder.
class DriveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(c() / "Games" / "Level1");
        platformtest::writeFile(c() / "readme.TXT", "text");
        fs::create_directories(root / "outside");
        platformtest::writeFile(root / "outside" / "secret", "secret");
        fs::create_directory_symlink(root / "outside", c() / "out");
        fs::create_directory_symlink(c() / "Games", c() / "inside");
        fs::create_directory_symlink("../..", c() / "Games" / "up");
        fs::create_directories(d());
    }
    fs::path c() const { return root / "c"; }
    fs::path d() const { return root / "d"; }
    DriveMap map(const fs::path& workingDirectory) const {
        return DriveMap({{'C', c()}, {'D', d()}}, workingDirectory);
    }

    TempFolder root;
};

TEST_F(DriveFixture, ResolvesInsideTheDriveWithoutRegardToCase) {
    DriveMap drives = map(c());
    ASSERT_EQ(drives.changeDirectory("\\GAMES"), 0);
    struct Case {
        const char* dosPath;
        const char* expected;  // below the root folder; nullptr: refused
    };
    const Case cases[] = {
        {"C:\\GAMES\\LEVEL1", "c/Games/Level1"},
        {"c:\\games\\level1", "c/Games/Level1"},
        {"LEVEL1", "c/Games/Level1"},  // from C:'s current directory
        {"..\\README.txt", "c/readme.TXT"},
        {"C:\\..\\..\\..\\README.TXT", "c/readme.TXT"},           // ".." at the root stays there
        {"..\\..\\..\\..\\outside\\secret", "c/outside/secret"},  // as typed: no such name on C:
        {"C:\\New\\File.Txt", "c/New/File.Txt"},                  // names that do not exist: as typed
        {"D:\\X", "d/X"},
        {"C:\\INSIDE\\LEVEL1", "c/inside/Level1"},  // a link that stays on the drive
        {"C:\\OUT", nullptr},                       // a link that leaves it
        {"C:\\OUT\\SECRET", nullptr},
        {"C:\\GAMES\\UP\\OUTSIDE", nullptr},  // a relative link up and out
        {"E:\\X", nullptr},                   // not mapped
        // DOS's own reading of a name: dots alone climb one level less than
        // they count, a long name takes its 8.3 form, a second dot is refused.
        {"C:\\GAMES\\LEVEL1\\...\\README.TXT", "c/readme.TXT"},
        {"C:\\GAMES\\LEVEL1\\....\\..\\README.TXT", "c/readme.TXT"},
        {"C:\\LONGDIRNAME\\LONGFILENAME.TEXT", "c/LONGDIRN/LONGFILE.TEX"},
        {"C:\\GAMES\\LEVEL1AND2", "c/Games/LEVEL1AN"},
        {"C:\\TRAIL.", "c/TRAIL"},
        {"C:\\A.B.C", nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.dosPath);
        const auto resolved = drives.resolve(test.dosPath);
        if (!test.expected) {
            EXPECT_FALSE(resolved.has_value());
            continue;
        }
        ASSERT_TRUE(resolved.has_value());
        EXPECT_EQ(resolved->host, root.path() / test.expected);
    }
}

TEST_F(DriveFixture, RefusesNamesWithCharactersDosForbids) {
    DriveMap drives = map(c());
    const auto before = platformtest::listTree(c());
    for (const char* bad :
         {"A\"B", "A*B", "A+B", "A,B", "A/B", "A:B", "A;B", "A<B", "A=B", "A>B", "A?B", "A[B", "A]B", "A|B",
          "A\x01"
          "B",
          "A\x1F"
          "B"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(drives.resolve(std::string("C:\\") + bad).has_value());
        EXPECT_NE(drives.makeDirectory(std::string("C:\\") + bad), 0);
    }
    EXPECT_EQ(platformtest::listTree(c()), before) << "nothing was created";
    for (const char* good : {"A-B", "A_B", "A~B", "A!B", "A B", "A.B", "A#B", "A$B", "A&B"}) {
        SCOPED_TRACE(good);
        EXPECT_EQ(drives.makeDirectory(std::string("C:\\") + good), 0);
        EXPECT_TRUE(fs::is_directory(c() / good));
    }
}

TEST_F(DriveFixture, MakeDirectoryNeedsAParentAndANewName) {
    DriveMap drives = map(c());
    EXPECT_EQ(drives.makeDirectory("\\QiraPlay"), 0);
    EXPECT_TRUE(fs::is_directory(c() / "QiraPlay")) << "created as typed";
    EXPECT_NE(drives.makeDirectory("\\QIRAPLAY"), 0) << "exists, in other case";
    EXPECT_NE(drives.makeDirectory("\\readme.txt"), 0) << "a file of that name exists";
    EXPECT_NE(drives.makeDirectory("\\NOPARENT\\CHILD"), 0);
    EXPECT_FALSE(fs::exists(c() / "NOPARENT"));
    EXPECT_NE(drives.makeDirectory("\\"), 0);
    EXPECT_NE(drives.makeDirectory("\\OUT\\NEW"), 0) << "through a link off the drive";
    EXPECT_FALSE(fs::exists(root / "outside" / "NEW"));
    EXPECT_EQ(drives.makeDirectory("GAMES\\SUB"), 0) << "relative to the current directory";
    EXPECT_TRUE(fs::is_directory(c() / "Games" / "SUB"));
}

// DOS refuses a directory name whose last component is empty; a doubled
// backslash before a name counts as one, as DOSBox reads it.
TEST_F(DriveFixture, MakeDirectoryRefusesATrailingBackslash) {
    DriveMap drives = map(c());
    for (const char* refused : {"\\QIRAPLAY\\", "QIRAPLAY\\", "C:\\QIRAPLAY\\", "\\GAMES\\NEW\\"}) {
        SCOPED_TRACE(refused);
        EXPECT_NE(drives.makeDirectory(refused), 0);
    }
    EXPECT_FALSE(fs::exists(c() / "QIRAPLAY"));
    EXPECT_FALSE(fs::exists(c() / "Games" / "NEW"));
    EXPECT_EQ(drives.makeDirectory("\\\\TWO"), 0);
    EXPECT_EQ(drives.makeDirectory("\\GAMES\\\\INNER"), 0);
    EXPECT_TRUE(fs::is_directory(c() / "TWO"));
    EXPECT_TRUE(fs::is_directory(c() / "Games" / "INNER"));
}

TEST_F(DriveFixture, EveryDriveKeepsItsOwnCurrentDirectory) {
    fs::create_directories(d() / "Work");
    DriveMap drives = map(c() / "Games");
    EXPECT_EQ(drives.currentDrive(), 'C');
    EXPECT_EQ(drives.currentDirectory('C'), "\\Games");
    EXPECT_EQ(drives.currentDirectory('D'), "\\");
    EXPECT_EQ(drives.changeDirectory("D:\\WORK"), 0);
    EXPECT_EQ(drives.currentDrive(), 'C') << "changing D:'s directory leaves the drive";
    EXPECT_EQ(drives.currentDirectory('D'), "\\Work");
    EXPECT_TRUE(drives.selectDrive('D'));
    EXPECT_EQ(drives.currentFolder(), d() / "Work");
    EXPECT_NE(drives.changeDirectory("\\MISSING"), 0);
    EXPECT_NE(drives.changeDirectory("C:\\README.TXT"), 0) << "a file is no directory";
    EXPECT_EQ(drives.currentDirectory('D'), "\\Work");
    EXPECT_FALSE(drives.selectDrive('Q'));
    EXPECT_EQ(drives.currentDrive(), 'D');
}

TEST_F(DriveFixture, StartDriveIsTheDeepestFolderHoldingTheWorkingDirectory) {
    struct Case {
        std::map<char, fs::path> folders;
        fs::path workingDirectory;
        char drive;
        std::string directory;
    };
    const Case cases[] = {
        {{{'C', c()}}, c() / "Games" / "Level1", 'C', "\\Games\\Level1"},
        {{{'C', c()}, {'G', c() / "Games"}}, c() / "Games" / "Level1", 'G', "\\Level1"},
        {{{'C', c()}, {'G', c() / "Games"}}, c(), 'C', "\\"},
        {{{'C', c()}}, d(), 'A', "\\"},  // outside every drive: a drive of its own
        {{{'A', c()}, {'B', c() / "Games"}, {'C', root / "outside"}}, d(), 'D', "\\"},
        {{{'C', c() / "inside"}}, c() / "Games", 'C', "\\"},  // the folder reached through a link
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.workingDirectory.string());
        DriveMap drives(test.folders, test.workingDirectory);
        EXPECT_EQ(drives.currentDrive(), test.drive);
        EXPECT_EQ(drives.currentDirectory(test.drive), test.directory);
        EXPECT_TRUE(fs::equivalent(drives.currentFolder(), test.workingDirectory));
    }
}

// Sets environment variables for one test and puts the old values back.
class EnvironmentGuard {
public:
    void set(const std::string& name, const std::string& value) {
        remember(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name) {
        remember(name);
        ::unsetenv(name.c_str());
    }
    ~EnvironmentGuard() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    void remember(const std::string& name) {
        if (saved_.count(name)) return;
        const char* value = std::getenv(name.c_str());
        saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

void clearDriveVariables(EnvironmentGuard& env) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        env.unset(std::string("QIRA_DRIVE_") + letter);
        env.unset(std::string("QIRA_DIR_") + letter);
    }
    env.unset("QIRA_CURRENT_DRIVE");
}

TEST_F(DriveFixture, WithoutDriveVariablesDriveCIsTheHomeFolder) {
    EnvironmentGuard env;
    clearDriveVariables(env);
    env.set("HOME", c().string());
    const DriveMap drives = DriveMap::fromEnvironment(c() / "Games", false);
    EXPECT_EQ(drives.folders(), (std::map<char, fs::path>{{'C', c()}}));
    EXPECT_EQ(drives.currentDrive(), 'C');
    EXPECT_EQ(drives.currentDirectory('C'), "\\Games");
}

TEST_F(DriveFixture, ChildReceivesTheMapTheCurrentDriveAndEveryDirectory) {
    fs::create_directories(d() / "Work");
    DriveMap parent = map(c() / "Games" / "Level1");
    ASSERT_EQ(parent.changeDirectory("D:\\WORK"), 0);
    ASSERT_TRUE(parent.selectDrive('D'));

    EnvironmentGuard env;
    clearDriveVariables(env);
    for (const auto& [name, value] :
         dos::posix::driveEnvironment(parent.folders(), parent.currentDrive(), parent.currentDirectories()))
        env.set(name, value);
    // The child starts in the folder of the current directory.
    const DriveMap child = DriveMap::fromEnvironment(parent.currentFolder(), true);
    EXPECT_EQ(child.folders(), parent.folders());
    EXPECT_EQ(child.currentDrive(), 'D');
    EXPECT_EQ(child.currentDirectory('C'), "\\Games\\Level1");
    EXPECT_EQ(child.currentDirectory('D'), "\\Work");

    EXPECT_TRUE(dos::posix::isDriveVariable("QIRA_DRIVE_C=/x"));
    EXPECT_TRUE(dos::posix::isDriveVariable("QIRA_CURRENT_DRIVE=C"));
    EXPECT_FALSE(dos::posix::isDriveVariable("QIRA_DRIVE_CX=/x"));
    EXPECT_FALSE(dos::posix::isDriveVariable("HOME=/root"));
}

// A folder deeper than PATH_MAX: made one level at a time, below a folder
// held open.
std::string folderBeyondPathMax(const fs::path& base) {
    const std::string level(200, 'd');
    std::string path = base.string();
    int at = ::open(base.c_str(), O_RDONLY | O_DIRECTORY);
    while (path.size() <= PATH_MAX) {
        ::mkdirat(at, level.c_str(), 0755);
        const int next = ::openat(at, level.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(at);
        at = next;
        path += "/" + level;
    }
    ::close(at);
    return path;
}

TEST_F(DriveFixture, DriveVariablesWithoutAFolderAreListedWithTheReason) {
    EnvironmentGuard env;
    clearDriveVariables(env);
    platformtest::writeFile(root / "plain-file", "not a folder");
    const std::string deep = folderBeyondPathMax(root.path());
    env.set("QIRA_DRIVE_C", c().string());
    env.set("QIRA_DRIVE_E", (root / "missing").string());
    env.set("QIRA_DRIVE_F", (root / "plain-file").string());
    env.set("QIRA_DRIVE_G", deep);
    const auto missing = dos::posix::drivesWithoutFolder();
    EXPECT_EQ(missing, (std::vector<dos::posix::MissingFolder>{
                           {'E', (root / "missing").string(), ""},
                           {'F', (root / "plain-file").string(), ""},
                           {'G', deep, std::make_error_code(std::errc::filename_too_long).message()}}));
}

}  // namespace
