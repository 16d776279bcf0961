// Each DOSBox machine that has a display mode of the viewer shows generated
// pictures; the screen read back from the emulator's video memory and DAC
// must equal the host emulation's screen for the same file and switches.
#include "tests/dos/dosbox.h"
#include "tests/dos/host_run.h"
#include "tests/dos/screen_compare.h"
#include "tests/dos/screen_dump.h"
#include "tests/dos/shown_screen.h"
#include "tests/dos/test_pictures.h"

#include <gtest/gtest.h>

namespace {

using testpictures::Sample;

const Sample coded8Large{"8 bits, coded, wider and taller than every screen", 8, 700, 520, true};
const Sample raw8Long{"8 bits, raw, 120,000 raster bytes", 8, 400, 300, false};
const Sample coded8Small{"8 bits, coded, narrower and shorter than the screen", 8, 200, 150, true};
const Sample coded4Large{"4 bits, coded, wider and taller than the screen", 4, 800, 600, true};
const Sample raw4Half{"4 bits, raw, 320 pixels on a 640-pixel screen", 4, 320, 200, false};
const Sample coded3{"3 bits, coded", 3, 500, 400, true};
const Sample raw2{"2 bits, raw", 2, 300, 250, false};
const Sample coded1Large{"1 bit, coded, wider and taller than the screen", 1, 800, 500, true};
const Sample raw1Long{"1 bit, raw, 75,000 raster bytes", 1, 1000, 600, false};
// Files that end inside their raster: the rows stop where the file does.
const Sample coded8Cut{"8 bits, coded, file cut after 30,001 raster bytes", 8, 700, 520, true, 30001};
const Sample raw4Cut{"4 bits, raw, file cut after 10,000 raster bytes", 4, 800, 600, false, 10000};

struct MachineCase {
    const char* dosbox;  // DOSBox machine type
    const char* host;    // emulated machine of the same card
    dump::Family family;
    const char* switches;  // behind /W00 /DIS
    std::vector<Sample> pictures;
};

const MachineCase machines[] = {
    {"vgaonly",
     "vga",
     dump::Family::vga,
     "",
     {coded8Large, raw8Long, coded8Small, coded4Large, raw4Half, coded3, raw2, coded1Large, raw1Long, coded8Cut,
      raw4Cut}},
    {"ega", "ega", dump::Family::ega, "", {coded4Large, raw4Half, coded3, raw2, coded1Large, raw1Long, raw4Cut}},
    {"cga", "cga", dump::Family::cga, "", {coded1Large, raw1Long}},
    {"hercules", "hercules", dump::Family::hercules, "", {coded1Large, raw1Long}},
    // A super VGA that no switch names is driven as a VGA.
    {"svga_s3", "vga", dump::Family::vga, "", {coded8Small, coded4Large}},
    {"svga_et4000",
     "tseng",
     dump::Family::tseng,
     " /TNG",
     {coded8Large, raw8Long, coded8Small, coded4Large, coded8Cut}},
    {"svga_paradise", "paradise", dump::Family::paradise, " /PAR", {coded8Large, raw8Long, coded8Small, coded4Large}},
};

class DosboxScreens : public testing::TestWithParam<MachineCase> {};

TEST_P(DosboxScreens, EqualTheHostScreens) {
    const MachineCase& machine = GetParam();
    const auto stub = testpictures::readFile(QIRA_PICSHOW_STUB);
    const std::string tail = std::string(" /W00 /DIS") + machine.switches;

    dosbox::Run run;
    run.machine = machine.dosbox;
    run.cycles = 60000;
    run.files.push_back({"TESTAID.EXE", testpictures::readFile(QIRA_TESTAID_EXE)});
    std::vector<std::vector<uint8_t>> files;
    for (std::size_t i = 0; i < machine.pictures.size(); ++i) {
        const std::string n = std::to_string(i);
        files.push_back(testpictures::file(machine.pictures[i], stub));
        run.files.push_back({"P" + n + ".EXE", files.back()});
        run.batch.push_back("P" + n + ".EXE" + tail);
        dosbox::appendExitCodeLadder(run.batch, "E" + n, "E" + n + ".TXT");
        run.batch.push_back("TESTAID DUMP D" + n + ".BIN");
    }
    const auto result = dosbox::run(run);
    ASSERT_TRUE(result.finished) << "DOSBox did not finish in time; its drive is " << result.drive;

    for (std::size_t i = 0; i < machine.pictures.size(); ++i) {
        const std::string n = std::to_string(i);
        SCOPED_TRACE(machine.pictures[i].name + " (P" + n + ".EXE" + tail + " in " + result.drive.string() + ")");
        const auto host = hostrun::run(machine.host, files[i], tail);
        EXPECT_EQ(dosbox::exitCodeIn(result.text("E" + n + ".TXT")), host.exitCode);
        const auto dumped = dump::parse(result.read("D" + n + ".BIN"));
        ASSERT_TRUE(dumped) << "no complete dump";
        std::string error;
        const auto screen = dump::decode(*dumped, machine.family, error);
        ASSERT_TRUE(screen) << error;
        EXPECT_EQ(screenDifference(*screen, host.screen), "");
    }
    if (!HasFailure()) result.remove();
}

// The delivered PICSHOW.EXE on a VGA, with and without fades (which end on
// a black DAC), and on a Tseng Labs card in its 640 by 480 mode.
TEST(DosboxDelivered, ShowsTheHostScreens) {
    const auto exe = testpictures::readFile(QIRA_PICSHOW_EXE);
    const ScreenCase cases[] = {
        {"vgaonly", "vga", dump::Family::vga, " /W00 /DIS"},
        {"vgaonly", "vga", dump::Family::vga, " /FAD /W00 /DIS"},
        {"svga_et4000", "tseng", dump::Family::tseng, " /TNG /W00 /DIS"},
    };
    for (const ScreenCase& c : cases)
        EXPECT_EQ(dosboxShowsHostScreen(c, "PICSHOW.EXE", exe), "") << c.dosboxMachine << ": PICSHOW.EXE" << c.tail;
}

// Codings that the encoder never writes (testpictures::oddCodings): on the
// VGA a picture wider than the screen, whole and cut just behind a run's
// code, and on the super VGA chips the rows that cross a bank's end.
TEST(DosboxOddCodings, ShowTheHostScreens) {
    const auto stub = testpictures::readFile(QIRA_PICSHOW_STUB);
    const auto coded = testpictures::oddCodings();
    std::size_t cut = 0;  // just past the first run code from 30,000 raster bytes on
    while (cut < 30000 || coded.raster[cut] < 0xC1) cut += coded.raster[cut] >= 0xC0 ? 2 : 1;
    const auto whole = testpictures::file(coded, stub);
    const auto cutShort = testpictures::file(coded, stub, cut + 1);
    struct Case {
        ScreenCase screen;
        const std::vector<uint8_t>* file;
    };
    const Case cases[] = {
        {{"vgaonly", "vga", dump::Family::vga, " /W00 /DIS"}, &whole},
        {{"vgaonly", "vga", dump::Family::vga, " /W00 /DIS"}, &cutShort},
        {{"svga_et4000", "tseng", dump::Family::tseng, " /TNG /W00 /DIS"}, &whole},
        {{"svga_paradise", "paradise", dump::Family::paradise, " /PAR /W00 /DIS"}, &whole},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dosboxShowsHostScreen(c.screen, "ODD.EXE", *c.file), "")
            << c.screen.dosboxMachine << (c.file == &cutShort ? ", cut after a run code" : "");
}

INSTANTIATE_TEST_SUITE_P(Machines, DosboxScreens, testing::ValuesIn(machines),
                         [](const testing::TestParamInfo<MachineCase>& info) {
                             return std::string(info.param.dosbox);
                         });

}  // namespace
