#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "installer/installer.h"
#include "tests/installer/scripted_machine.h"

namespace {

const std::string aborted = "Installation aborted.\n";
const std::string erase9(9, '\b');  // empties the "\QIRAPLAY" default

std::string pad50(const std::string& text) { return text + std::string(50 - text.size(), ' '); }

const std::string markerTexts =
    "Unable to locate file 'QIRAMUSC.DSK'.\n\n"
    "This file is located with the other QIRA Music System\n"
    "distribution files.\n\n"
    "This error may be caused by you executing the INSTALL program\n"
    "with a command similar to:  A:INSTALL\n\n"
    "Be sure to change to the drive & directory where INSTALL.EXE is\n"
    "located and simply type:  INSTALL\n\n";

const std::string completionBoth =
    "Installation complete.\n\n"
    "Documentation contained in file QIRAMUSC.DOC\n\n"
    "Type:  QIRAPLAY.EXE <ENTER>\nto start QIRA Music System.\n\n";

// A distribution disk in drive A, started from there; drives A and C.
void standardDisk(FakeServices& m) {
    m.files["QIRAMUSC.DSK"] = "";
    m.files["README"] = "Read me.\n";
    m.driveExists[1] = m.driveExists[3] = true;
    m.space[1] = {700, 512, 1};
    m.space[3] = {20000, 512, 4};
    m.current = 0;
    m.write("A:\\>INSTALL\n");
}

class Dialogue : public ::testing::Test, public MachineFixture {
protected:
    Dialogue() { standardDisk(m); }

    int run(const std::string& keys) {
        addKeys(keys);
        int code = runWholeInstaller();
        EXPECT_TRUE(m.keys.empty()) << m.keys.size() << " keys left unread";
        return code;
    }
    // The row the cursor stood on when the first key was asked for whose
    // row starts with the given text.
    const FakeServices::KeyMoment* momentAt(const std::string& start) const {
        for (const auto& moment : m.atKey)
            if (moment.row <= int(moment.rows.size()) && moment.rows[moment.row - 1].rfind(start, 0) == 0)
                return &moment;
        return nullptr;
    }
};

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

struct Ending {
    const char* name;
    void (*setup)(FakeServices&);
    std::string keys;
    int code;
    std::string outTail;  // the end of the standard output
    std::string err;      // the whole standard error stream
};

const Ending endings[] = {
    {"marker_missing", [](FakeServices& m) { m.files.erase("QIRAMUSC.DSK"); }, "", 0, "A:\\>INSTALL\n" + markerTexts,
     ""},
    {"no_drive", [](FakeServices& m) { m.driveExists[1] = m.driveExists[3] = false; }, "n", 0,
     "Install Program\n\nNo drives available to install to.\n\n", ""},
    {"no_module", [](FakeServices&) {}, "nnnnnn", 1, "No    \n" + pad50("-----------") + "   ----   --------\n",
     "No modules selected.\n" + aborted + "\n"},
    {"escape_at_drive", [](FakeServices&) {}, "nyyyyy\x1b", 0, "Which drive to install to? \n\n" + aborted + "\n", ""},
    {"free_space_query_failed", [](FakeServices& m) { m.space[3].sectorsPerCluster = 0xFFFF; }, "nyyyyyc", 1,
     "C\n\nChecking available space on drive C...", "Unable to check free disk space.\n" + aborted + "\n"},
    {"free_space_equal_to_total",
     [](FakeServices& m) {
         m.space[3] = {1000, 661, 1};
     },
     "nyyyyyc", 1, "\nChecking available space on drive C...",
     "Not enough disk space on destination drive.\n" + aborted + "\n"},
    {"abort_confirmed", [](FakeServices&) {}, "nyyyyyc\rny", 1, "Abort installation? ", aborted + "\n"},
    {"directory_exists", [](FakeServices& m) { m.existing.insert("C:\\QIRAPLAY"); }, "nyyyyyc\ry", 1,
     "Installing to C:\\QIRAPLAY...\n", "\nUnable to create directory '\\QIRAPLAY'.\n" + aborted + "\n"},
    {"parent_missing", [](FakeServices&) {}, "nyyyyyc" + erase9 + "\\NO\\SUB\ry", 1, "Installing to C:\\NO\\SUB...\n",
     "\nUnable to create directory '\\NO\\SUB'.\n" + aborted + "\n"},
    {"command_not_started",
     [](FakeServices& m) {
         m.commandResults = {0, 0, 1};
     },
     "nyyyyyc\ry", 1, "Installing README file...\n\n",
     "Error executing 'copy README C:\\QIRAPLAY >nul'.\n" + aborted + "\n"},
    {"complete", [](FakeServices&) {}, "nyyyyyc\ry", 0, completionBoth, ""},
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class Endings : public ::testing::TestWithParam<Ending>, public MachineFixture {};

TEST_P(Endings, StreamTextAndExitCode) {
    const Ending& e = GetParam();
    standardDisk(m);
    e.setup(m);
    addKeys(e.keys);
    // Stands for what the shell printed before, so that the marker case
    // shows that nothing else comes before its texts.
    m.out = "A:\\>INSTALL\n";
    EXPECT_EQ(runWholeInstaller(), e.code);
    EXPECT_TRUE(m.keys.empty());
    EXPECT_PRED2(endsWith, m.out, e.outTail);
    EXPECT_EQ(m.err, e.err);
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, Endings, ::testing::ValuesIn(endings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dialogue, MissingMarkerLeavesTheScreenAndProbesNothing) {
    m.files.erase("QIRAMUSC.DSK");
    EXPECT_EQ(run(""), 0);
    EXPECT_EQ(m.rowText(1), "A:\\>INSTALL");
    EXPECT_EQ(m.rowText(2), "Unable to locate file 'QIRAMUSC.DSK'.");
    EXPECT_EQ(m.driveQueries, 0);
}

TEST_F(Dialogue, QueryFailureMessageFollowsTheCheckingText) {
    m.space[3].sectorsPerCluster = 0xFFFF;
    EXPECT_EQ(run("nnnynnc"), 1);
    EXPECT_EQ(m.rowText(19), "Checking available space on drive C...Unable to check free disk space.");
    EXPECT_EQ(m.rowText(20), "Installation aborted.");
}

TEST_F(Dialogue, ModuleLinesAlignTheAnswersUnderTheHeadings) {
    EXPECT_EQ(run("nnnynn\x1b"), 0);
    const auto* moment = momentAt("Which drive");
    ASSERT_NE(moment, nullptr);
    const std::vector<std::string> expected = {
        std::string(30, ' ') + "QIRA Music System",
        std::string(31, ' ') + "Install Program",
        "",
        "Select which modules you want to install:",
        "",
        pad50("Description") + "   Size   Install?",
        pad50("-----------") + "   ----   --------",
        pad50("QIRA Music System program/drivers") + "   291k    No",
        pad50("QIRA Music System Documentation") + "   118k    No",
        pad50("README file") + "    11k    Yes",
        pad50("Sample music/song files") + "    49k    No",
        pad50("Kavlin .ROL Song File Player") + "   179k    No",
        pad50("-----------") + "   ----   --------",
        std::string(53, ' ') + "11k",
        "",
        "Valid drives:  A,C",
        "Which drive to install to?",
    };
    EXPECT_EQ(moment->rows, expected);
    EXPECT_EQ(moment->column, 28);
    // Each question waits with the cursor behind "(y/n)? ".
    const auto* question = momentAt("QIRA Music System program");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->column, 69);
}

TEST_F(Dialogue, TotalOfAllFiveIsComputedFromTheBytes) {
    // 291 + 118 + 11 + 49 + 179 would be 648; the bytes give 646.
    EXPECT_EQ(run("nyyyyy\x1b"), 0);
    const auto* moment = momentAt("Which drive");
    ASSERT_NE(moment, nullptr);
    EXPECT_EQ(moment->rows[13], std::string(53, ' ') + "646k");
    for (int r = 7; r <= 11; ++r) EXPECT_TRUE(endsWith(moment->rows[r], "k    Yes")) << r;
}

TEST_F(Dialogue, DriveQuestionIgnoresUnlistedKeysAndEchoesUpperCase) {
    addKeys("nnnynnbz1\rc");
    EXPECT_THROW(runInstaller(), KeysExhausted);  // stops in the directory editor
    EXPECT_EQ(m.rowText(16), "Valid drives:  A,C");
    EXPECT_EQ(m.rowText(17), "Which drive to install to? C");
    EXPECT_EQ(m.rowText(18), "");
    EXPECT_EQ(m.rowText(19), "Which directory to install to? \\QIRAPLAY");
    EXPECT_EQ(m.column(), 41);
}

TEST_F(Dialogue, OneByteMoreThanTheTotalIsEnough) {
    m.space[3] = {11001, 1, 1};
    EXPECT_EQ(run("nnnynnc\ry"), 0);
    EXPECT_EQ(m.commands, std::vector<std::string>{"copy README C:\\QIRAPLAY >nul"});
}

TEST_F(Dialogue, InstallsTheChosenModulesInTableOrder) {
    EXPECT_EQ(run("nynynyc\ry"), 0);
    EXPECT_EQ(m.events, (std::vector<std::string>{
                            "select C",
                            "mkdir C:\\QIRAPLAY",
                            "select A",
                            "run A QIRAMUSC.EXE C:\\QIRAPLAY\\",
                            "run A copy README C:\\QIRAPLAY >nul",
                            "run A KAVLINPG.EXE C:\\QIRAPLAY\\",
                            "select C",
                            "chdir C:\\QIRAPLAY",
                        }));
    // The header shows the directory without its backslash while it is
    // made and with it while the modules are installed.
    EXPECT_EQ(m.screenAtMkdir, "Installing to C:\\QIRAPLAY...");
    EXPECT_EQ(m.screenAtCommand, std::vector<std::string>(3, "Installing to C:\\QIRAPLAY\\..."));
    EXPECT_NE(m.out.find("Installing to C:\\QIRAPLAY\\...\nInstalling Kavlin .ROL Song File Player...\n\n"),
              std::string::npos);
    // The user is left in the installed directory.
    EXPECT_EQ(m.current, 2);
    EXPECT_EQ(m.directory[3], "\\QIRAPLAY");
}

TEST_F(Dialogue, EveryModuleIsInstalledByItsOwnFileAndForm) {
    // Programs run with the destination; the plain file is copied.
    EXPECT_EQ(run("nyyyyyc\ry"), 0);
    EXPECT_EQ(m.commands, (std::vector<std::string>{
                              "QIRAMUSC.EXE C:\\QIRAPLAY\\",
                              "QIRADOCS.EXE C:\\QIRAPLAY\\",
                              "copy README C:\\QIRAPLAY >nul",
                              "SAMPLES.EXE C:\\QIRAPLAY\\",
                              "KAVLINPG.EXE C:\\QIRAPLAY\\",
                          }));
    for (const char* description : {"QIRA Music System program/drivers", "QIRA Music System Documentation",
                                    "README file", "Sample music/song files", "Kavlin .ROL Song File Player"})
        EXPECT_NE(m.out.find(std::string("Installing ") + description + "...\n"), std::string::npos) << description;
}

TEST_F(Dialogue, ConfirmationShowsTheDirectoryWithoutATypedTrailingBackslash) {
    EXPECT_EQ(run("nnnynnc"
                  "\\\ry"),
              0);
    const auto* moment = momentAt("Install to");
    ASSERT_NE(moment, nullptr);
    EXPECT_EQ(moment->rows[moment->row - 1], "Install to C:\\QIRAPLAY ?");
    EXPECT_EQ(moment->column, 26);
    EXPECT_EQ(m.commands, std::vector<std::string>{"copy README C:\\QIRAPLAY >nul"});
}

TEST_F(Dialogue, EmptyDirectoryInstallsToTheRootWithoutCreating) {
    EXPECT_EQ(run("nyynnnc" + erase9 + "\ry"), 0);
    EXPECT_EQ(m.events, (std::vector<std::string>{
                            "select A",
                            "run A QIRAMUSC.EXE C:\\",
                            "run A QIRADOCS.EXE C:\\",
                            "select C",
                            "chdir C:\\",
                        }));
    EXPECT_NE(momentAt("Install to C:\\ ?"), nullptr);
}

TEST_F(Dialogue, RootCopyCommand) {
    EXPECT_EQ(run("nnnynnc" + erase9 + "\ry"), 0);
    EXPECT_EQ(m.commands, std::vector<std::string>{"copy README C:\\ >nul"});
}

TEST_F(Dialogue, RelativeDirectoryIsMadeUnderTheDrivesCurrentDirectory) {
    m.existing.insert("C:\\WORK");
    m.directory[3] = "\\WORK";
    EXPECT_EQ(run("nyynnnc" + erase9 + "games\\\ry"), 0);
    EXPECT_NE(momentAt("Install to C:GAMES ?"), nullptr);
    EXPECT_EQ(m.events, (std::vector<std::string>{
                            "select C",
                            "mkdir C:\\WORK\\GAMES",
                            "select A",
                            "run A QIRAMUSC.EXE C:GAMES\\",
                            "run A QIRADOCS.EXE C:GAMES\\",
                            "select C",
                            "chdir C:\\WORK\\GAMES",
                        }));
    EXPECT_EQ(m.directory[3], "\\WORK\\GAMES");
}

TEST_F(Dialogue, TypedRedirectionOrPipeNeverReachesTheInterpreter) {
    const char* names[] = {"\\A>B", "\\X|Y", "\\A<NUL", "\\A B"};
    for (const char* name : names) {
        m = FakeServices();
        standardDisk(m);
        addKeys("nyyyyyc" + erase9 + name + "\ry");
        EXPECT_EQ(runWholeInstaller(), 1) << name;
        EXPECT_TRUE(m.commands.empty()) << name;
        EXPECT_EQ(m.err, "\nUnable to create directory '" + std::string(name) + "'.\n" + aborted + "\n");
        // The chosen drive is left current, as after any failed creation.
        EXPECT_EQ(m.current, 2);
    }
}

TEST_F(Dialogue, DoubleNoStartsANewPassThatAsksEverythingAgain) {
    m.space[3] = {35000, 2, 1};  // room for 61000 bytes, not for 61000 + 11000
    std::string firstPass =
        "y"
        "x"
        "nnyyn"
        "c"
        "\r"
        "n"
        "n";
    std::string secondPass =
        "n"
        "nnynn"
        "c"
        "\r"
        "y";
    EXPECT_EQ(run(firstPass + secondPass), 0);
    EXPECT_EQ(m.driveQueries, 52);
    size_t questions = 0;
    for (size_t at = m.out.find("View README file (y/n)? "); at != std::string::npos;
         at = m.out.find("View README file (y/n)? ", at + 1))
        ++questions;
    EXPECT_EQ(questions, 2u);
    EXPECT_EQ(m.commands, std::vector<std::string>{"copy README C:\\QIRAPLAY >nul"});
    EXPECT_EQ(moduleTable[3].answer, 'N');
    EXPECT_NE(m.out.find(std::string(53, ' ') + "60k\n"), std::string::npos);
    EXPECT_NE(m.out.find(std::string(53, ' ') + "11k\n"), std::string::npos);
    EXPECT_EQ(m.err, "");
}

TEST_F(Dialogue, ConfirmationPromptsReplaceEachOtherOnOneRow) {
    EXPECT_EQ(run("nnnynnc\rny"), 1);
    const auto* abortQuestion = momentAt("Abort installation?");
    ASSERT_NE(abortQuestion, nullptr);
    EXPECT_EQ(abortQuestion->rows.back(), "Abort installation?");
    EXPECT_EQ(abortQuestion->rows.size(), 19u);
    EXPECT_EQ(abortQuestion->column, 21);
}

TEST_F(Dialogue, ReadmeIsPagedAndTheTitleDrawnAgain) {
    EXPECT_EQ(run("y"
                  "x"
                  "nnynn"
                  "\x1b"),
              0);
    EXPECT_EQ(m.atKey[1].rows, (std::vector<std::string>{
                                   "Read me.", std::string(19, ' ') + "Press Any Key To Continue / ESC to abort"}));
    EXPECT_EQ(m.atKey[2].rows[0], std::string(30, ' ') + "QIRA Music System");
}

TEST_F(Dialogue, ReadmeAnsweredYesWithoutAReadmeGoesOn) {
    m.files.erase("README");
    EXPECT_EQ(run("y"
                  "nnynn"
                  "\x1b"),
              0);
    EXPECT_EQ(m.atKey[1].rows[3], "Select which modules you want to install:");
}

TEST_F(Dialogue, CompletionTextsFollowTheFirstTwoRows) {
    struct Case {
        std::string answers;
        std::vector<std::string> tail;  // rows after "Installation complete." and its blank row
    };
    const Case cases[] = {
        {"yyyyy",
         {"Documentation contained in file QIRAMUSC.DOC", "", "Type:  QIRAPLAY.EXE <ENTER>",
          "to start QIRA Music System."}},
        {"ynnnn", {"Type:  QIRAPLAY.EXE <ENTER>", "to start QIRA Music System."}},
        {"nynnn", {"Documentation contained in file QIRAMUSC.DOC"}},
        {"nnyyy", {}},
    };
    for (const auto& c : cases) {
        m = FakeServices();
        standardDisk(m);
        addKeys("n" + c.answers + "c\ry");
        EXPECT_EQ(runWholeInstaller(), 0) << c.answers;
        std::vector<std::string> expected = {std::string(30, ' ') + "QIRA Music System",
                                             std::string(31, ' ') + "Install Program", "", "Installation complete."};
        if (!c.tail.empty()) expected.push_back("");
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(m.shownRows(), expected) << c.answers;
        EXPECT_EQ(m.row(), int(expected.size()) + 2) << c.answers;
    }
}

}  // namespace
