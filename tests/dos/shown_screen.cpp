#include "tests/dos/shown_screen.h"

#include "tests/dos/dosbox.h"
#include "tests/dos/host_run.h"
#include "tests/dos/screen_compare.h"
#include "tests/dos/test_pictures.h"

std::string dosboxShowsHostScreen(const ScreenCase& c, const std::string& name, const std::vector<uint8_t>& program) {
    dosbox::Run run;
    run.machine = c.dosboxMachine;
    run.files = {{"TESTAID.EXE", testpictures::readFile(QIRA_TESTAID_EXE)}, {name, program}};
    run.batch = {name + c.tail, "TESTAID DUMP D.BIN"};
    const auto result = dosbox::run(run);
    const std::string where = " (its drive is " + result.drive.string() + ")";
    if (!result.finished) return "DOSBox did not finish in time" + where;
    const auto dumped = dump::parse(result.read("D.BIN"));
    if (!dumped) return "no complete dump" + where;
    std::string error;
    const auto screen = dump::decode(*dumped, c.family, error);
    if (!screen) return error + where;
    const std::string difference =
        screenDifference(*screen, hostrun::run(c.hostMachine, program, c.tail).screen, c.numberZeroIsBlack);
    if (!difference.empty()) return difference + where;
    result.remove();
    return {};
}
