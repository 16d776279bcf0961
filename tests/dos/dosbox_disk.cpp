// The distribution disk's floppy image in DOSBox: mounted as A: with
// imgmount, INSTALL.EXE on it installs to C: through DOSBox's own shell
// from a key file, and SHOW.BAT takes each of its branches on the key that
// ended the picture (stuffed into the BIOS buffer before it starts) or on
// the time running out.
#include "tests/dos/dosbox.h"
#include "tests/dos/test_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct Branch {
    const char* what;
    const char* keys;      // TESTAID KEY words (scan code, character), or none
    const char* shown;     // the line SHOW.BAT prints
    const char* keysLeft;  // /KEY leaves the key in the buffer
};

const Branch branches[] = {
    {"Enter", "1C0D", "Enter was pressed: type INSTALL to install the QIRA Music System.", "1C0D\r\n"},
    {"Esc", "011B", "Esc was pressed: the show is over.", "011B\r\n"},
    {"a letter", "1E61", "Another key was pressed.", "1E61\r\n"},
    {"F1, a key without a character", "3B00", "No key: the ten seconds ran out, or the key had no character code.",
     "3B00\r\n"},
    {"no key: the time runs out", nullptr, "No key: the ten seconds ran out, or the key had no character code.",
     "NONE\r\n"},
};

TEST(DosboxDisk, InstallsFromTheFloppyAndShowBatTakesEachBranch) {
    if (!dosbox::program()) GTEST_SKIP() << "DOSBox is not installed";
    dosbox::Run run;
    run.machine = "vgaonly";
    run.floppy = QIRA_DISK_IMAGE;
    run.limit = std::chrono::seconds(240);
    // No README, every module, drive C, the default directory, confirmed.
    const std::string keys = "nyyyyyc\ry";
    run.files = {{"TESTAID.EXE", testpictures::readFile(QIRA_TESTAID_EXE)},
                 {"KEYS.TXT", std::vector<uint8_t>(keys.begin(), keys.end())}};
    run.batch = {"a:", "INSTALL < C:\\KEYS.TXT > C:\\OUT.TXT"};
    dosbox::appendExitCodeLadder(run.batch, "E", "C:\\E.TXT");
    run.batch.push_back("cd > C:\\CWD.TXT");
    run.batch.push_back("a:");
    // SHOW.BAT's own echo lines go to a file through a second shell.
    for (std::size_t i = 0; i < std::size(branches); ++i) {
        const std::string n = std::to_string(i);
        if (branches[i].keys) run.batch.push_back(std::string("C:\\TESTAID KEY ") + branches[i].keys);
        run.batch.push_back("command /c SHOW.BAT > C:\\S" + n + ".TXT");
        run.batch.push_back("C:\\TESTAID KEYS > C:\\K" + n + ".TXT");
    }
    const auto result = dosbox::run(run);
    ASSERT_TRUE(result.finished) << "DOSBox did not finish in time; its drive is " << result.drive;

    EXPECT_EQ(dosbox::exitCodeIn(result.text("E.TXT")), 0);
    EXPECT_NE(result.text("OUT.TXT").find("Installation complete."), std::string::npos) << result.text("OUT.TXT");
    EXPECT_EQ(result.text("CWD.TXT"), "C:\\QIRAPLAY\r\n") << "left in the installed directory";
    for (const char* name : {"QIRAPLAY.EXE", "QIRAPLAY.CFG", "ADLIB.DRV", "SBPRO.DRV", "QIRAMUSC.DOC", "README",
                             "BLUES.SNG", "MARCH.SNG", "WALTZ.SNG", "STANDARD.BNK", "KAVLIN.EXE", "KAVLIN.TXT"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::is_regular_file(result.drive / "QIRAPLAY" / name));
    }
    EXPECT_EQ(result.read("QIRAPLAY/README"), testpictures::readFile(QIRA_DISK_README));

    for (std::size_t i = 0; i < std::size(branches); ++i) {
        const Branch& branch = branches[i];
        const std::string n = std::to_string(i);
        SCOPED_TRACE(branch.what);
        EXPECT_EQ(result.text("S" + n + ".TXT"), std::string(branch.shown) + "\r\n");
        EXPECT_EQ(result.text("K" + n + ".TXT"), branch.keysLeft);
    }
    if (!HasFailure()) result.remove();
}

}  // namespace
