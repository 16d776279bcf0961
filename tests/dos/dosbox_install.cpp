// INSTALL.EXE and the demo disk's self-extracting modules on DOSBox: the
// whole dialogue with keys from a file, the quiet and failing endings, and
// the self-extractor's refusal of archives that would write outside the
// destination or whose data is damaged.
#include "tests/dos/dosbox.h"
#include "tests/dos/screen_dump.h"
#include "tests/dos/test_pictures.h"
#include "tests/common/zip_builder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::vector<dosbox::File> demoDisk(const std::string& keys) {
    std::vector<dosbox::File> files;
    for (const auto& entry : fs::directory_iterator(QIRA_DEMO_DISK))
        files.push_back({"DISK/" + entry.path().filename().string(), testpictures::readFile(entry.path().string())});
    files.push_back({"DISK/INSTALL.EXE", testpictures::readFile(QIRA_INSTALL_EXE)});
    files.push_back({"DISK/KEYS.TXT", std::vector<uint8_t>(keys.begin(), keys.end())});
    return files;
}

// Runs INSTALL on the demo disk with `keys`; the exit code lands in E.TXT
// and the installer's output in OUT.TXT.
dosbox::Result install(const std::string& keys) {
    dosbox::Run run;
    run.machine = "vgaonly";
    run.cycles = 50000;
    run.files = demoDisk(keys);
    run.batch = {"cd \\DISK", "INSTALL < KEYS.TXT > C:\\OUT.TXT"};
    dosbox::appendExitCodeLadder(run.batch, "E", "C:\\E.TXT");
    run.batch.push_back("cd > C:\\CWD.TXT");
    return dosbox::run(run);
}

bool shows(const dosbox::Result& result, const std::string& file, const std::string& text) {
    return result.text(file).find(text) != std::string::npos;
}

class DosboxInstall : public testing::Test {
protected:
    void SetUp() override {
        if (!dosbox::program()) GTEST_SKIP() << "DOSBox is not installed";
    }
};

TEST_F(DosboxInstall, TheWholeDialogueInstallsEveryModule) {
    // No README, all five modules, drive C, the default directory, confirmed.
    const auto result = install("nyyyyyc\ry");
    ASSERT_TRUE(result.finished) << result.drive;
    EXPECT_EQ(dosbox::exitCodeIn(result.text("E.TXT")), 0);
    EXPECT_TRUE(shows(result, "CWD.TXT", "C:\\QIRAPLAY")) << "left in the installed directory";
    EXPECT_TRUE(shows(result, "OUT.TXT", "646k"));
    EXPECT_TRUE(shows(result, "OUT.TXT", "Installation complete."));
    EXPECT_TRUE(shows(result, "OUT.TXT", "Documentation contained in file QIRAMUSC.DOC"));
    EXPECT_TRUE(fs::exists(result.drive / "QIRAPLAY/QIRAMUSC.DOC")) << "documentation module extracted";
    EXPECT_EQ(result.read("QIRAPLAY/README"), testpictures::readFile(std::string(QIRA_DEMO_DISK) + "/README"));
    if (!HasFailure()) result.remove();
}

TEST_F(DosboxInstall, QuietAndFailingEndings) {
    struct Case {
        const char* keys;
        int exitCode;
        const char* shown;  // in the standard output
    };
    const Case cases[] = {
        {"nnnnnn", 1, "--------"},                   // no module chosen
        {"nyyyyy\x1b", 0, "Installation aborted."},  // Esc at the drive question
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const auto result = install(c.keys);
        ASSERT_TRUE(result.finished) << result.drive;
        EXPECT_EQ(dosbox::exitCodeIn(result.text("E.TXT")), c.exitCode);
        EXPECT_TRUE(shows(result, "OUT.TXT", c.shown)) << result.text("OUT.TXT");
        EXPECT_FALSE(fs::exists(result.drive / "QIRAPLAY")) << "nothing installed";
        if (!HasFailure()) result.remove();
    }
}

// The 80 by 25 text screen of a dump taken in BIOS mode 03h, one line a row
// without its trailing blanks.
std::string textScreen(const dump::Dump& screen) {
    std::string text;
    for (int row = 0; row < 25; ++row) {
        std::string line;
        for (int column = 0; column < 80; ++column) {
            const std::size_t at = std::size_t(row * 80 + column) * 2;
            line += at < screen.memory.size() ? char(screen.memory[at]) : ' ';
        }
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}

// The text screen of the TESTAID dump in `file`, as textScreen reads it.
std::string screenText(const dosbox::Result& result, const std::string& file) {
    const auto parsed = dump::parse(result.read(file));
    if (!parsed || parsed->memory.size() < 80 * 25 * 2) return "(no text screen in " + file + ")";
    return textScreen(*parsed);
}

// Runs `run`, whose batch ends with the program that is to fail, and checks
// that it ends with code 1 and leaves `message` on the screen, where DOS
// writes the standard error. The result is for the test's own checks.
dosbox::Result failsShowing(dosbox::Run run, const std::string& message) {
    dosbox::appendExitCodeLadder(run.batch, "E", "C:\\E.TXT");
    run.batch.push_back("C:\\TESTAID DUMP C:\\S.BIN");
    const auto result = dosbox::run(run);
    EXPECT_TRUE(result.finished) << result.drive;
    EXPECT_EQ(dosbox::exitCodeIn(result.text("E.TXT")), 1);
    const std::string screen = screenText(result, "S.BIN");
    EXPECT_NE(screen.find(message), std::string::npos) << screen;
    return result;
}

// Typed "\QIRAPLAY\\": one backslash is cut, and DOS refuses to make the
// directory "\QIRAPLAY\". The message goes to the standard error, that is
// to the screen, where a dump reads it back.
TEST_F(DosboxInstall, ADirectoryEndingInABackslashIsRefused) {
    dosbox::Run run;
    run.machine = "vgaonly";
    run.cycles = 50000;
    run.files = demoDisk("nyyyyyc\\\\\ry");
    run.files.push_back({"TESTAID.EXE", testpictures::readFile(QIRA_TESTAID_EXE)});
    run.batch = {"cd \\DISK", "INSTALL < KEYS.TXT > C:\\OUT.TXT"};
    const auto result = failsShowing(run, "Unable to create directory '\\QIRAPLAY\\'.\nInstallation aborted.\n");
    EXPECT_TRUE(shows(result, "OUT.TXT", "Install to C:\\QIRAPLAY\\ ?")) << result.text("OUT.TXT");
    EXPECT_FALSE(fs::exists(result.drive / "QIRAPLAY"));
    if (!HasFailure()) result.remove();
}

TEST_F(DosboxInstall, StartedWithoutTheMarkerFileExplainsAndEndsWithZero) {
    dosbox::Run run;
    run.machine = "vgaonly";
    run.files = demoDisk("");
    run.batch = {"C:\\DISK\\INSTALL > C:\\OUT.TXT"};
    dosbox::appendExitCodeLadder(run.batch, "E", "C:\\E.TXT");
    const auto result = dosbox::run(run);
    ASSERT_TRUE(result.finished) << result.drive;
    EXPECT_EQ(dosbox::exitCodeIn(result.text("E.TXT")), 0);
    EXPECT_TRUE(shows(result, "OUT.TXT", "Unable to locate file 'QIRAMUSC.DSK'."));
    EXPECT_TRUE(shows(result, "OUT.TXT", "located and simply type:  INSTALL"));
    if (!HasFailure()) result.remove();
}

std::vector<uint8_t> asBytes(const std::string& text) { return {text.begin(), text.end()}; }

// One stored entry, with the CRC-32 given (right or not).
std::vector<uint8_t> storedZip(const std::string& name, const std::string& data, uint32_t crc) {
    return asBytes(zipbuilder::build({{name, data, false, std::nullopt, crc}}));
}

std::vector<uint8_t> module(const std::vector<uint8_t>& zip) {
    auto bytes = testpictures::readFile(QIRA_MODULE_STUB);
    bytes.insert(bytes.end(), zip.begin(), zip.end());
    return bytes;
}

TEST_F(DosboxInstall, TheSelfExtractorRefusesEscapingNamesAndDamagedData) {
    dosbox::Run run;
    run.machine = "vgaonly";
    run.files = {{"EVIL.EXE", module(storedZip("../EVIL.TXT", "escaped", 0))},
                 {"BADCRC.EXE", module(storedZip("BAD.TXT", "damaged", 12345))}};
    run.batch = {"mkdir C:\\DEST", "EVIL C:\\DEST\\ > C:\\EVIL.OUT"};
    dosbox::appendExitCodeLadder(run.batch, "E", "C:\\E.TXT");
    run.batch.push_back("BADCRC C:\\DEST\\ > C:\\BAD.OUT");
    dosbox::appendExitCodeLadder(run.batch, "F", "C:\\F.TXT");
    const auto result = dosbox::run(run);
    ASSERT_TRUE(result.finished) << result.drive;
    EXPECT_EQ(dosbox::exitCodeIn(result.text("E.TXT")), 1);
    EXPECT_FALSE(fs::exists(result.drive / "EVIL.TXT")) << "nothing written outside the destination";
    EXPECT_EQ(dosbox::exitCodeIn(result.text("F.TXT")), 1);
    EXPECT_FALSE(fs::exists(result.drive / "DEST/BAD.TXT")) << "no file left whose data failed its CRC";
    if (!HasFailure()) result.remove();
}

// A module of A.TXT and B.TXT, run on a drive whose C:\\DEST holds an older
// A.TXT; `batch` runs it.
dosbox::Run overAnOlderFile(std::vector<std::string> batch) {
    dosbox::Run run;
    run.machine = "vgaonly";
    run.files = {{"AB.EXE", module(asBytes(zipbuilder::build({{"A.TXT", "alpha"}, {"B.TXT", "beta"}})))},
                 {"DEST/A.TXT", asBytes("an older alpha")}};
    run.batch = std::move(batch);
    return run;
}

std::vector<std::string> sortedNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Over an older A.TXT, and then over its own files: each file is replaced,
// and no temporary or set-aside file is left.
TEST_F(DosboxInstall, AModuleReplacesOlderFilesAndLeavesNothingElse) {
    dosbox::Run run = overAnOlderFile({"AB C:\\DEST\\ > C:\\AB1.OUT"});
    dosbox::appendExitCodeLadder(run.batch, "E", "C:\\E1.TXT");
    run.batch.push_back("AB C:\\DEST\\ > C:\\AB2.OUT");
    dosbox::appendExitCodeLadder(run.batch, "F", "C:\\E2.TXT");
    const auto result = dosbox::run(run);
    ASSERT_TRUE(result.finished) << result.drive;
    EXPECT_EQ(dosbox::exitCodeIn(result.text("E1.TXT")), 0);
    EXPECT_EQ(dosbox::exitCodeIn(result.text("E2.TXT")), 0);
    EXPECT_EQ(result.text("DEST/A.TXT"), "alpha");
    EXPECT_EQ(result.text("DEST/B.TXT"), "beta");
    EXPECT_EQ(sortedNames(result.drive / "DEST"), (std::vector<std::string>{"A.TXT", "B.TXT"}));
    if (!HasFailure()) result.remove();
}

// A directory of B.TXT's name stands in the destination: the self-extractor
// finds it before it moves anything, so the older A.TXT stays and no
// temporary file is left.
TEST_F(DosboxInstall, AModuleThatCannotTakeEveryNameLeavesTheOlderFiles) {
    dosbox::Run run = overAnOlderFile({"mkdir C:\\DEST\\B.TXT", "AB C:\\DEST\\ > C:\\AB.OUT"});
    dosbox::appendExitCodeLadder(run.batch, "E", "C:\\E.TXT");
    const auto result = dosbox::run(run);
    ASSERT_TRUE(result.finished) << result.drive;
    EXPECT_EQ(dosbox::exitCodeIn(result.text("E.TXT")), 1);
    EXPECT_EQ(result.text("DEST/A.TXT"), "an older alpha");
    EXPECT_EQ(sortedNames(result.drive / "DEST"), (std::vector<std::string>{"A.TXT", "B.TXT"}));
    if (!HasFailure()) result.remove();
}

}  // namespace

namespace {

uint32_t littleEndian(const std::vector<uint8_t>& bytes, std::size_t at, int count) {
    uint32_t value = 0;
    for (int i = count; i-- > 0;) value = value << 8 | bytes[at + std::size_t(i)];
    return value;
}

// Where the archive behind the module's program starts, from its end record.
std::size_t archiveStart(const std::vector<uint8_t>& module) {
    std::size_t end = module.size() - 22;
    while (littleEndian(module, end, 4) != 0x06054B50) --end;
    return end - littleEndian(module, end + 12, 4) - littleEndian(module, end + 16, 4);
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST_F(DosboxInstall, ADamagedModuleSaysWhatIsWrongAndLeavesNothing) {
    const auto good = testpictures::readFile(std::string(QIRA_DEMO_DISK) + "/SAMPLES.EXE");
    const std::size_t program = archiveStart(good);
    auto corrupted = good;
    const std::size_t firstData =
        program + 30 + littleEndian(good, program + 26, 2) + littleEndian(good, program + 28, 2);
    corrupted[firstData + 3] ^= 0x5A;
    const struct {
        const char* name;
        std::vector<uint8_t> module;
        const char* message;
        const char* arguments = " C:\\DEST\\";
    } cases[] = {
        {"no destination", good, "SAMPLES.EXE: Required parameter missing", ""},
        {"a destination that does not exist", good, "SAMPLES.EXE: Invalid directory - C:\\NONE\\", " C:\\NONE"},
        {"cut to 3000 bytes, inside the program", cut(good, 3000), "SAMPLES.EXE: damaged archive: cut short"},
        {"cut inside the archive", cut(good, program + 200), "SAMPLES.EXE: damaged archive: cut short"},
        {"a byte of data changed", corrupted, "SAMPLES.EXE: damaged archive: CRC error in BLUES.SNG"},
        {"larger than the drive's free space",
         module(asBytes(zipbuilder::build({{"BIG.DAT", std::string(3 << 20, 'b')}}))),
         "SAMPLES.EXE: insufficient disk space: the module needs"},
    };
    dosbox::Run run;
    run.machine = "vgaonly";
    run.cycles = 50000;
    run.freeMegabytes = 2;
    run.files = {{"TESTAID.EXE", testpictures::readFile(QIRA_TESTAID_EXE)}};
    run.batch = {"mkdir C:\\DEST"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string n = std::to_string(i);
        run.files.push_back({"M" + n + "/SAMPLES.EXE", cases[i].module});
        run.batch.push_back("cls");
        run.batch.push_back("C:\\M" + n + "\\SAMPLES" + cases[i].arguments + " > C:\\OUT" + n + ".TXT");
        dosbox::appendExitCodeLadder(run.batch, "E" + n, "C:\\E" + n + ".TXT");
        run.batch.push_back("TESTAID DUMP C:\\S" + n + ".BIN");
    }
    const auto result = dosbox::run(run);
    ASSERT_TRUE(result.finished) << result.drive;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string n = std::to_string(i);
        EXPECT_EQ(dosbox::exitCodeIn(result.text("E" + n + ".TXT")), 1);
        const std::string screen = screenText(result, "S" + n + ".BIN");
        EXPECT_NE(screen.find(cases[i].message), std::string::npos) << screen;
    }
    EXPECT_TRUE(fs::is_empty(result.drive / "DEST")) << "nothing half-written";
    if (!HasFailure()) result.remove();
}

}  // namespace

namespace {

TEST_F(DosboxInstall, ACommandInterpreterThatReportsAFailureEndsTheInstallation) {
    // DOSBox's own shell always returns 0; TESTAID as the interpreter
    // returns 1 for the "/c" command it does not know.
    dosbox::Run run;
    run.machine = "vgaonly";
    run.cycles = 50000;
    run.files = demoDisk("nyyyyyc\ry");
    run.files.push_back({"TESTAID.EXE", testpictures::readFile(QIRA_TESTAID_EXE)});
    run.batch = {"set COMSPEC=C:\\TESTAID.EXE", "cd \\DISK", "INSTALL < KEYS.TXT > C:\\OUT.TXT"};
    const auto result = failsShowing(run, "Error executing 'QIRAMUSC.EXE C:\\QIRAPLAY\\'.");
    EXPECT_FALSE(shows(result, "OUT.TXT", "Installation complete.")) << result.text("OUT.TXT");
    if (!HasFailure()) result.remove();
}

}  // namespace

namespace {

TEST_F(DosboxInstall, AProgramFileCutShortStopsAtOnce) {
    // DOS loads what there is of a file cut short; the start-up code finds
    // its image incomplete before running any of it.
    const auto whole = testpictures::readFile(QIRA_INSTALL_EXE);
    dosbox::Run run;
    run.machine = "vgaonly";
    run.files = {{"TESTAID.EXE", testpictures::readFile(QIRA_TESTAID_EXE)},
                 {"INSTALL.EXE", cut(whole, whole.size() / 2)}};
    run.batch = {"cls", "INSTALL > C:\\OUT.TXT"};
    const auto result = failsShowing(run, "INSTALL.EXE: program file cut short");
    EXPECT_EQ(result.text("OUT.TXT"), "") << "nothing of the installer ran";
    if (!HasFailure()) result.remove();
}

// DOS clears no memory: the whole program run just before, loaded where the
// cut one goes, leaves its image behind, mark and all. The cut one still
// stops.
TEST_F(DosboxInstall, AProgramFileCutShortStopsAfterTheWholeOneRan) {
    const auto whole = testpictures::readFile(QIRA_INSTALL_EXE);
    dosbox::Run run;
    run.machine = "vgaonly";
    run.files = {{"TESTAID.EXE", testpictures::readFile(QIRA_TESTAID_EXE)},
                 {"WHOLE/INSTALL.EXE", whole},
                 {"CUT/INSTALL.EXE", cut(whole, whole.size() / 2)}};
    run.batch = {"C:\\WHOLE\\INSTALL > C:\\WHOLE.TXT", "cls", "C:\\CUT\\INSTALL > C:\\OUT.TXT"};
    const auto result = failsShowing(run, "INSTALL.EXE: program file cut short");
    EXPECT_TRUE(shows(result, "WHOLE.TXT", "Unable to locate file 'QIRAMUSC.DSK'.")) << result.text("WHOLE.TXT");
    EXPECT_EQ(result.text("OUT.TXT"), "") << "nothing of the installer ran";
    if (!HasFailure()) result.remove();
}

}  // namespace

namespace {

// Names that DOS reads as a way out of the destination or as a device, and
// names it would cut or change: MODULE.STB refuses each with return code 1,
// and nothing lands anywhere on the drive (qiracmd's verdicts on the same
// names: tests/installer-platform/standin_test.cpp).
TEST_F(DosboxInstall, TheSelfExtractorRefusesNamesDosWouldNotKeep) {
    const char* const names[] = {
        "...\\X1.TXT",  "....\\X2.TXT", ".....\\X3.TXT", "SUB\\...\\X5.TXT", ".. \\X7.TXT",   " ..\\X8.TXT",
        "..  \\X9.TXT", "NUL",          "CON.TXT",       "SUB\\AUX\\X.TXT",  "LONGNAME1.TXT", "A.B.C",
    };
    dosbox::Run run;
    run.machine = "vgaonly";
    run.cycles = 50000;
    run.files = {{"A/B/OUT/KEEP.TXT", asBytes("kept")}};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::string n = std::to_string(i);
        run.files.push_back(
            {"M" + n + ".EXE", module(asBytes(zipbuilder::build({{"SUB/", ""}, {names[i], "escaped " + n}})))});
        run.batch.push_back("M" + n + " C:\\A\\B\\OUT\\ > C:\\OUT" + n + ".TXT");
        dosbox::appendExitCodeLadder(run.batch, "E" + n, "C:\\E" + n + ".TXT");
    }
    const auto result = dosbox::run(run);
    ASSERT_TRUE(result.finished) << result.drive;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(dosbox::exitCodeIn(result.text("E" + std::to_string(i) + ".TXT")), 1);
    }
    // No file but the modules themselves holds an entry's data.
    for (const auto& entry : fs::recursive_directory_iterator(result.drive)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".EXE") continue;
        EXPECT_EQ(result.text(entry.path().lexically_relative(result.drive).string()).find("escaped "),
                  std::string::npos)
            << "written: " << entry.path();
    }
    EXPECT_EQ(sortedNames(result.drive / "A/B/OUT"), std::vector<std::string>{"KEEP.TXT"}) << "no SUB left";
    if (!HasFailure()) result.remove();
}

// Device names as the directory, with or without an extension, are refused
// as the forbidden characters are, before DOS would copy README to the
// device; a long name is cut to 8.3 as DOS cuts it.
TEST_F(DosboxInstall, DeviceNamesAndLongNamesAsTheDirectory) {
    const struct {
        const char* typed;
        int exitCode;
        const char* folder;  // made on drive C, or nothing
    } cases[] = {
        {"\\NUL", 1, nullptr},   {"\\CON.DIR", 1, nullptr},        {"\\SUB\\AUX", 1, nullptr},
        {"\\A.B.C", 1, nullptr}, {"\\LONGDIRNAME", 0, "LONGDIRN"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.typed);
        dosbox::Run run;
        run.machine = "vgaonly";
        run.cycles = 50000;
        run.files = demoDisk(std::string("nnnynnc") + std::string(9, '\b') + test.typed + "\ry");
        run.files.push_back({"SUB/KEEP.TXT", asBytes("kept")});
        run.batch = {"cd \\DISK", "INSTALL < KEYS.TXT > C:\\OUT.TXT"};
        dosbox::appendExitCodeLadder(run.batch, "E", "C:\\E.TXT");
        const auto result = dosbox::run(run);
        ASSERT_TRUE(result.finished) << result.drive;
        EXPECT_EQ(dosbox::exitCodeIn(result.text("E.TXT")), test.exitCode) << result.text("OUT.TXT");
        if (test.folder)
            EXPECT_TRUE(fs::exists(result.drive / test.folder / "README")) << result.text("OUT.TXT");
        else
            EXPECT_FALSE(shows(result, "OUT.TXT", "Installation complete.")) << result.text("OUT.TXT");
        if (!HasFailure()) result.remove();
    }
}

}  // namespace
