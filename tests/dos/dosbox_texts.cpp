// Texts, exit codes and the keyboard buffer after PICSHOW in DOSBox, each
// the same as the host emulation gives for the same file, switches and keys.
// Output is redirected to a file (CR LF line ends as DOS writes them); exit
// codes come from an "if errorlevel" ladder; keys are stuffed into the BIOS
// buffer before the run and taken out and listed after it; the timer-tick
// vector is read before and after, and the video mode after.
#include "tests/dos/dosbox.h"
#include "tests/dos/host_run.h"
#include "tests/dos/screen_dump.h"
#include "tests/dos/test_pictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct TextCase {
    const char* what;
    const char* tail;  // command tail, with its leading blank
    int exitCode;
    std::vector<emu::Keystroke> keys;  // in the buffer before the start
    bool monochromeText = false;       // start from BIOS mode 07h
    const char* host = "vga";          // emulated machine
};

constexpr emu::Keystroke enter{13, 0x1C}, escape{27, 0x01}, f1{0, 0x3B}, letterA{'a', 0x1E};

const TextCase cases[] = {
    {"version notice", " /VER", 0, {}},
    {"help and version notice", " ?", 0, {}},
    {"8-bit picture on CGA", " /CGA /W00", 2, {}},
    {"no wait", " /W00", 0, {}},
    {"untimed wait ended by Enter", "", 13, {enter}},
    {"untimed wait ended by F1", "", 0, {f1}},
    {"one second with /KEY, Escape waiting", " /W01 /KEY", 27, {escape}},
    {"one second with /KEY, F1 waiting", " /W01 /KEY", 0, {f1}},
    {"one second with /KEY, no key", " /W01 /KEY", 0, {}},
    {"one second without /KEY, a letter waiting", " /W01", 0, {letterA}},
    // A VGA in monochrome text mode with no Hercules status bit: no card.
    {"no graphics card", " /W00", 1, {}, true, "mda"},
};

std::string stuffCommand(const std::vector<emu::Keystroke>& keys) {
    std::string line = "TESTAID KEY";
    for (const auto& key : keys) {
        char word[8];
        std::snprintf(word, sizeof word, " %02X%02X", key.scanCode, key.character);
        line += word;
    }
    return line;
}

std::string keyList(const std::vector<emu::Keystroke>& keys) {
    if (keys.empty()) return "NONE\r\n";
    std::string list;
    for (const auto& key : keys) {
        char word[8];
        std::snprintf(word, sizeof word, "%02X%02X\r\n", key.scanCode, key.character);
        list += word;
    }
    return list;
}

TEST(DosboxTexts, ExitCodesTextsAndKeysEqualTheHost) {
    const auto stub = testpictures::readFile(QIRA_PICSHOW_STUB);
    const auto exe = testpictures::file({"8 bits, coded", 8, 200, 150, true}, stub);

    dosbox::Run run;
    run.machine = "vgaonly";
    run.limit = std::chrono::seconds(60);  // a wait that never ends shows as a time-out
    run.files.push_back({"TESTAID.EXE", testpictures::readFile(QIRA_TESTAID_EXE)});
    run.files.push_back({"PICSHOW.EXE", exe});
    const std::size_t count = std::size(cases);
    for (std::size_t i = 0; i < count; ++i) {
        const TextCase& c = cases[i];
        const std::string n = std::to_string(i);
        if (c.monochromeText) run.batch.push_back("TESTAID MODE 07");
        if (!c.keys.empty()) run.batch.push_back(stuffCommand(c.keys));
        run.batch.push_back("TESTAID VECTOR > V" + n + ".TXT");
        run.batch.push_back(std::string("PICSHOW.EXE") + c.tail + " > T" + n + ".TXT");
        dosbox::appendExitCodeLadder(run.batch, "E" + n, "E" + n + ".TXT");
        run.batch.push_back("TESTAID DUMP M" + n + ".BIN");
        run.batch.push_back("TESTAID KEYS > K" + n + ".TXT");
        run.batch.push_back("TESTAID VECTOR > W" + n + ".TXT");
        if (c.monochromeText) run.batch.push_back("TESTAID MODE 03");
    }
    const auto result = dosbox::run(run);
    ASSERT_TRUE(result.finished) << "DOSBox did not finish in time; its drive is " << result.drive;

    for (std::size_t i = 0; i < count; ++i) {
        const TextCase& c = cases[i];
        const std::string n = std::to_string(i);
        SCOPED_TRACE(std::string(c.what) + ": PICSHOW.EXE" + c.tail + " in " + result.drive.string());
        const auto host = hostrun::run(c.host, exe, c.tail, c.keys);
        const int code = dosbox::exitCodeIn(result.text("E" + n + ".TXT"));
        EXPECT_EQ(code, c.exitCode);
        EXPECT_EQ(code, host.exitCode);
        EXPECT_EQ(result.text("T" + n + ".TXT"), host.printed);
        EXPECT_EQ(result.text("K" + n + ".TXT"), keyList(host.keysLeft));
        // Interrupt 1Ch holds the same vector after the run as before it.
        EXPECT_EQ(result.text("W" + n + ".TXT"), result.text("V" + n + ".TXT"));
        EXPECT_EQ(result.text("V" + n + ".TXT").size(), 10u);
        // The text mode that the run started in is back (or was never left).
        const auto after = dump::parse(result.read("M" + n + ".BIN"));
        ASSERT_TRUE(after);
        EXPECT_EQ(after->biosMode, c.monochromeText ? 0x07 : 0x03);
    }
    if (!HasFailure()) result.remove();
}

}  // namespace

// A picture that DOS can just load but that leaves no room for the viewer's
// data segment above it: the viewer says so and ends with code 1 before it
// touches the display.
TEST(DosboxMemory, APictureThatFillsTheMemoryIsRefused) {
    const auto testaid = testpictures::readFile(QIRA_TESTAID_EXE);
    dosbox::Run probe;
    probe.machine = "vgaonly";
    probe.files = {{"TESTAID.EXE", testaid}};
    probe.batch = {"TESTAID FREE > FREE.TXT"};
    const auto free = dosbox::run(probe);
    ASSERT_TRUE(free.finished);
    // The largest block as the shell leaves it; DOS needs 256 bytes of it for
    // the program segment prefix, the picture's image takes all but 4 KB of
    // the rest, and the viewer's data segment needs more than that.
    const long bytes = std::strtol(free.text("FREE.TXT").c_str(), nullptr, 16) * 16L;
    ASSERT_GT(bytes, 200000);
    free.remove();

    constexpr long rowBytes = 1024;
    const long rows = (bytes - 256 - 4096 - long(picture::rasterStart)) / rowBytes;
    const auto stub = testpictures::readFile(QIRA_PICSHOW_STUB);
    const auto exe =
        testpictures::file({"8 bits, raw, filling the memory", 8, uint16_t(rowBytes), uint16_t(rows), false}, stub);

    dosbox::Run run;
    run.machine = "vgaonly";
    run.files = {{"TESTAID.EXE", testaid}, {"PICSHOW.EXE", exe}};
    run.batch = {"PICSHOW.EXE /W00 > T.TXT"};
    dosbox::appendExitCodeLadder(run.batch, "E", "E.TXT");
    run.batch.push_back("TESTAID DUMP M.BIN");
    const auto result = dosbox::run(run);
    ASSERT_TRUE(result.finished) << "DOSBox did not finish in time; its drive is " << result.drive;
    EXPECT_EQ(result.text("T.TXT"), "Not enough memory\r\n");
    EXPECT_EQ(dosbox::exitCodeIn(result.text("E.TXT")), 1);
    const auto after = dump::parse(result.read("M.BIN"));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->biosMode, 0x03);
    if (!HasFailure()) result.remove();
}
