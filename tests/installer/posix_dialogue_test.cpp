// The whole installer on the Linux services: real folders as drives, the
// platform's own screen model and text files. The command interpreter is
// replaced by a recorder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "installer/installer.h"
#include "tests/common/scripted_posix_machine.h"

namespace fs = std::filesystem;

namespace {

const std::string pageFooter = std::string(19, ' ') + "Press Any Key To Continue / ESC to abort";

std::string pad50(const std::string& text) { return text + std::string(50 - text.size(), ' '); }

class PosixDialogue : public ::testing::Test {
protected:
    fs::path root, disk, target;
    std::vector<std::string> commands;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "installer-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        disk = root / "disk";
        target = root / "c";
        fs::create_directories(disk);
        fs::create_directories(target);
        writeFile(disk / "QIRAMUSC.DSK", "");
        writeFile(disk / "README", "Read me.\r\n");
        for (auto& row : moduleTable) row.answer = 'N';
    }
    void TearDown() override { fs::remove_all(root); }

    static void writeFile(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    dos::posix::Script script(const std::string& keys) {
        dos::posix::Script s;
        s.keys = keys;
        s.drives = std::map<char, fs::path>{{'A', disk}, {'C', target}};
        s.workingDirectory = disk;
        s.runCommand = [this](const dos::posix::CommandContext& c) -> int16_t {
            commands.push_back(std::string(1, c.currentDrive) + " " + c.commandLine);
            return 0;
        };
        s.diskFree = [](int16_t) { return DiskFreeInfo{20000, 512, 4}; };
        return s;
    }
};

TEST_F(PosixDialogue, InstallsAndLeavesTheUserInTheNewDirectory) {
    dos::posix::ScriptedMachine m(script("nyynnnc\ry"));
    EXPECT_EQ(m.run([] { return runInstaller(); }), 0);
    EXPECT_EQ(m.err(), "");
    EXPECT_TRUE(fs::is_directory(target / "QIRAPLAY"));
    EXPECT_EQ(commands, (std::vector<std::string>{"A QIRAMUSC.EXE C:\\QIRAPLAY\\", "A QIRADOCS.EXE C:\\QIRAPLAY\\"}));
    EXPECT_EQ(m.currentDrive(), 'C');
    EXPECT_EQ(m.currentDirectory('C'), "\\QIRAPLAY");
    EXPECT_EQ(m.row(4), "Installation complete.");
    EXPECT_EQ(m.row(6), "Documentation contained in file QIRAMUSC.DOC");
    EXPECT_EQ(m.row(8), "Type:  QIRAPLAY.EXE <ENTER>");
    EXPECT_EQ(m.row(9), "to start QIRA Music System.");
    EXPECT_EQ(m.keysLeft(), 0u);
}

TEST_F(PosixDialogue, ModuleScreenOnThePlatformsScreenModel) {
    // The README is paged first (CR LF line end); ESC ends at the drive question.
    dos::posix::ScriptedMachine m(
        script("y"
               "x"
               "nnynn"
               "\x1b"));
    EXPECT_EQ(m.run([] { return runInstaller(); }), 0);
    EXPECT_EQ(m.row(8), pad50("QIRA Music System program/drivers") + "   291k    No");
    EXPECT_EQ(m.row(10), pad50("README file") + "    11k    Yes");
    EXPECT_EQ(m.row(13), pad50("-----------") + "   ----   --------");
    EXPECT_EQ(m.row(14), std::string(53, ' ') + "11k");
    EXPECT_EQ(m.row(16), "Valid drives:  A,C");
    EXPECT_EQ(m.row(17), "Which drive to install to?");
    const std::string tail = "install to? \n\nInstallation aborted.\n\n";
    ASSERT_GE(m.out().size(), tail.size());
    EXPECT_EQ(m.out().substr(m.out().size() - tail.size()), tail);
}

TEST_F(PosixDialogue, ReadmePagesFromARealFile) {
    std::string readme;
    for (int i = 1; i <= 23; ++i) readme += "Line " + std::to_string(i) + "\r\n";
    writeFile(disk / "README", readme +
                                   "\x1a"
                                   "after the end\r\n");
    auto pager = [] {
        showReadme();
        return int16_t(0);
    };
    dos::posix::ScriptedMachine stopped(script("\x1b"));
    stopped.run(pager);
    EXPECT_EQ(stopped.row(1), "Line 1");
    EXPECT_EQ(stopped.row(23), "Line 23");
    EXPECT_EQ(stopped.row(24), pageFooter);

    // Past the page prompt only the Ctrl-Z is left: the end prompt stands
    // alone and nothing after the Ctrl-Z shows.
    dos::posix::ScriptedMachine ended(script(" x"));
    ended.run(pager);
    EXPECT_EQ(ended.row(1), pageFooter);
    EXPECT_EQ(ended.row(2), "");
    EXPECT_EQ(ended.keysLeft(), 0u);
}

TEST_F(PosixDialogue, TypedRedirectionsCreateNothingAndRunNothing) {
    for (std::string name : {"\\A>B", "\\X|Y"}) {
        commands.clear();
        std::string keys = "nyyyyyc" + std::string(9, '\b') + name + "\ry";
        dos::posix::ScriptedMachine m(script(keys));
        EXPECT_EQ(m.run([] { return runInstaller(); }), 1) << name;
        EXPECT_TRUE(commands.empty()) << name;
        EXPECT_EQ(m.err(), "\nUnable to create directory '" + name + "'.\nInstallation aborted.\n\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 0) << name;
    }
}

}  // namespace
