// The installer's services through the scripted machine: keys, files,
// drives and the command interpreter.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/common/scripted_posix_machine.h"
#include "tests/installer-platform/platform_support.h"

namespace {

using dos::posix::CommandContext;
using dos::posix::ScriptedMachine;
using platformtest::TempFolder;
namespace fs = std::filesystem;

using Drives = std::map<char, fs::path>;

TEST(Services, KeysComeOneByteEachAndTheirEndAborts) {
    ScriptedMachine machine({.keys = std::string("y\0\x48", 3), .drives = Drives{}});
    std::vector<int16_t> keys;
    const int16_t code = machine.run([&]() -> int16_t {
        dos::writeOut("Question? ");
        for (;;) keys.push_back(dos::readKey());
    });
    EXPECT_EQ(keys, (std::vector<int16_t>{'y', 0, 0x48}));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(machine.err(), "\nInstallation aborted.\n");
    EXPECT_EQ(machine.row(2), "Installation aborted.");
}

TEST(Services, ExitProgramEndsTheRunWithItsCode) {
    ScriptedMachine machine({.drives = Drives{}});
    EXPECT_EQ(machine.run([]() -> int16_t { dos::exitProgram(7); }), 7);
    EXPECT_EQ(machine.run([]() -> int16_t { return 3; }), 3);
}

TEST(Services, FormatsLikeTheInstallerNeeds) {
    ScriptedMachine machine({.drives = Drives{}});
    dos::writeOut("%-50s   %3ldk    (y/n)? ", "README file", 11L);
    dos::writeOut("\n%53s%ldk\n", "", 646L);
    dos::writeErr("Error executing '%s'.\n%c", "copy README C:\\X >nul", 'Z');
    EXPECT_EQ(machine.out(), std::string("README file") + std::string(39, ' ') + "    11k    (y/n)? \n" +
                                 std::string(53, ' ') + "646k\n");
    EXPECT_EQ(machine.err(), "Error executing 'copy README C:\\X >nul'.\nZ");
    EXPECT_EQ(machine.row(2), std::string(53, ' ') + "646k");
    EXPECT_EQ(machine.row(3), "Error executing 'copy README C:\\X >nul'.");
}

TEST(Services, TextFilesReadLineByLine) {
    TempFolder disk;
    platformtest::writeFile(disk / "README", "one\r\ntwo\n" + std::string(85, 'x') + "\nlast\x1Ahidden");
    ScriptedMachine machine({.drives = Drives{{'A', disk.path()}}, .workingDirectory = disk.path()});
    EXPECT_TRUE(dos::canOpenFile("readme")) << "without regard to case";
    EXPECT_FALSE(dos::canOpenFile("QIRAMUSC.DSK"));
    const int16_t file = dos::openTextFile("README");
    ASSERT_GE(file, 0);
    char line[80];
    const struct {
        std::string text;
        bool ended;
    } reads[] = {
        {"one\n", false}, {"two\n", false}, {std::string(79, 'x'), false}, {"xxxxxx\n", false}, {"last", true}};
    for (const auto& read : reads) {
        SCOPED_TRACE(read.text);
        EXPECT_EQ(dos::readTextLine(file, line, sizeof line), read.ended);
        EXPECT_EQ(line, read.text);
    }
    dos::closeFile(file);
    EXPECT_TRUE(dos::readTextLine(file, line, sizeof line)) << "a closed file reads as ended";
}

TEST(Services, DrivesAreThoseWhoseFoldersExist) {
    TempFolder root;
    fs::create_directories(root / "c");
    platformtest::writeFile(root / "file", "");
    ScriptedMachine machine({.drives = Drives{{'C', root / "c"}, {'F', root / "file"}, {'M', root / "missing"}},
                             .workingDirectory = root / "c"});
    for (int16_t drive = 1; drive <= 26; ++drive) {
        SCOPED_TRACE(drive);
        EXPECT_EQ(dos::queryDriveRemote(drive), drive == 3);
    }
    EXPECT_EQ(dos::currentDrive(), 2);
}

TEST(Services, DriveAndDirectoryChangesStayInTheMachine) {
    TempFolder root;
    fs::create_directories(root / "c" / "QIRAPLAY");
    fs::create_directories(root / "d");
    const fs::path before = fs::current_path();
    ScriptedMachine machine({.drives = Drives{{'C', root / "c"}, {'D', root / "d"}}, .workingDirectory = root / "d"});
    EXPECT_EQ(dos::currentDrive(), 3);
    dos::selectDrive(2);
    EXPECT_EQ(dos::changeDirectory("\\qiraplay"), 0);
    EXPECT_NE(dos::changeDirectory("\\NONE"), 0);
    dos::selectDrive(20);  // T: is not mapped: nothing changes
    EXPECT_EQ(machine.currentDrive(), 'C');
    EXPECT_EQ(machine.currentDirectory('C'), "\\QIRAPLAY");
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(dos::makeDirectory("SUB"), 0);
    EXPECT_TRUE(fs::is_directory(root / "c" / "QIRAPLAY" / "SUB"));
}

TEST(Services, CommandLinesOfAtMost123CharactersRun) {
    ScriptedMachine machine({.drives = Drives{}, .runCommand = [](const CommandContext&) -> int16_t { return 0; }});
    EXPECT_EQ(dos::runCommandLine(std::string(123, 'a').c_str()), 0);
    EXPECT_NE(dos::runCommandLine(std::string(124, 'a').c_str()), 0);
    ASSERT_EQ(machine.commands().size(), 1u);
    EXPECT_EQ(machine.commands()[0].commandLine.size(), 123u);
}

// Runs through the real command interpreter, named by COMSPEC.
class Interpreter : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("COMSPEC");
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("COMSPEC", platformtest::standInPath().c_str(), 1);
        fs::create_directories(root / "disk");
        fs::create_directories(root / "c" / "QIRAPLAY");
        platformtest::writeFile(root / "disk" / "README", "read me\n");
    }
    void TearDown() override {
        if (saved_)
            ::setenv("COMSPEC", saved_->c_str(), 1);
        else
            ::unsetenv("COMSPEC");
    }
    Drives drives() const { return {{'C', root / "c"}}; }
    TempFolder root;

private:
    std::optional<std::string> saved_;
};

TEST_F(Interpreter, RunsOnTheSameDrivesAndShowsItsOutput) {
    ScriptedMachine machine({.drives = drives(), .workingDirectory = root / "disk"});
    EXPECT_EQ(dos::runCommandLine("copy README C:\\QIRAPLAY"), 0);
    EXPECT_EQ(platformtest::readFile(root / "c" / "QIRAPLAY" / "README"), "read me\n");
    EXPECT_EQ(machine.out(), "        1 file(s) copied\n");
    EXPECT_EQ(machine.row(1), "        1 file(s) copied");
    EXPECT_EQ(dos::runCommandLine("copy README C:\\QIRAPLAY\\COPY2 >nul"), 0);
    EXPECT_TRUE(fs::exists(root / "c" / "QIRAPLAY" / "COPY2"));
    EXPECT_EQ(machine.out(), "        1 file(s) copied\n") << ">nul discards the output";
}

TEST_F(Interpreter, ACommandThatFailsPassesItsStatusBack) {
    ScriptedMachine machine({.drives = drives(), .workingDirectory = root / "disk"});
    EXPECT_NE(dos::runCommandLine("NOSUCH.EXE C:\\QIRAPLAY\\"), 0);
    EXPECT_EQ(machine.err(), "Bad command or file name\n");
    platformtest::writeFile(root / "disk" / "FAILS.EXE", "#!/bin/sh\nexit 3\n");
    fs::permissions(root / "disk" / "FAILS.EXE", fs::perms::owner_all);
    EXPECT_EQ(dos::runCommandLine("FAILS.EXE"), 3);
}

TEST_F(Interpreter, AnInterpreterThatCannotStartFails) {
    ::setenv("COMSPEC", (root / "no-such-interpreter").c_str(), 1);
    ScriptedMachine machine({.drives = drives(), .workingDirectory = root / "disk"});
    EXPECT_NE(dos::runCommandLine("copy README C:\\QIRAPLAY"), 0);
    EXPECT_FALSE(fs::exists(root / "c" / "QIRAPLAY" / "README"));
}

}  // namespace
