// PICSHOW's waits for the display hardware give up: on a Hercules card,
// where nothing answers at the VGA's ports and the colour status port floats
// at FFh, every VGA and super VGA switch still ends, with the exit code the
// host emulation gives and the same text (none) as it prints.
#include "tests/dos/dosbox.h"
#include "tests/dos/host_run.h"
#include "tests/dos/test_pictures.h"

#include <gtest/gtest.h>

namespace {

const char* const vgaSwitches[] = {" /VGA /W00", " /PAR /W00", " /ATI /W00", " /TNG /W00", " /TRI /W00", " /OAK /W00"};

TEST(DosboxWaits, VgaSwitchesOnAHerculesCardEnd) {
    const auto stub = testpictures::readFile(QIRA_PICSHOW_STUB);
    const auto exe = testpictures::file({"8 bits, coded", 8, 64, 32, true}, stub);

    dosbox::Run run;
    run.machine = "hercules";
    run.limit = std::chrono::seconds(120);  // a wait that never ends shows as a time-out
    run.files.push_back({"PICSHOW.EXE", exe});
    for (std::size_t i = 0; i < std::size(vgaSwitches); ++i) {
        const std::string n = std::to_string(i);
        run.batch.push_back(std::string("PICSHOW.EXE") + vgaSwitches[i] + " > T" + n + ".TXT");
        dosbox::appendExitCodeLadder(run.batch, "E" + n, "E" + n + ".TXT");
    }
    const auto result = dosbox::run(run);
    ASSERT_TRUE(result.finished) << "DOSBox did not finish in time; its drive is " << result.drive;
    for (std::size_t i = 0; i < std::size(vgaSwitches); ++i) {
        SCOPED_TRACE(std::string("PICSHOW.EXE") + vgaSwitches[i] + " in " + result.drive.string());
        const auto host = hostrun::run("hercules", exe, vgaSwitches[i], {});
        const std::string n = std::to_string(i);
        EXPECT_EQ(dosbox::exitCodeIn(result.text("E" + n + ".TXT")), host.exitCode);
        EXPECT_EQ(result.text("T" + n + ".TXT"), host.printed);
    }
    if (!HasFailure()) result.remove();
}

}  // namespace
