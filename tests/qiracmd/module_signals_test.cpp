// A module run inside a program that has signal handlers of its own (the
// fuzzer's timer is one): those signals stay with their handlers, reach
// them while the module unpacks, and neither stop the unpack nor end the
// program afterwards.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

#include "tests/common/zip_builder.h"
#include "tools/qiracmd/commands.h"

namespace qiracmd {

std::vector<std::string> said;
void sayError(const std::string& text) { said.push_back(text); }
void say(const std::string& text) { said.push_back(text); }

}  // namespace qiracmd

namespace {

namespace fs = std::filesystem;

volatile std::sig_atomic_t alarms = 0;
void countAlarm(int) { alarms = alarms + 1; }

// The program's own SIGALRM handler and a timer that fires every 200
// microseconds, for the scope's lifetime.
class OwnTimer {
public:
    OwnTimer() {
        struct sigaction own {};
        own.sa_handler = countAlarm;
        sigaction(SIGALRM, &own, &old_);
        const itimerval every{{0, 200}, {0, 200}};
        setitimer(ITIMER_REAL, &every, nullptr);
    }
    ~OwnTimer() {
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &old_, nullptr);
    }
    OwnTimer(const OwnTimer&) = delete;
    OwnTimer& operator=(const OwnTimer&) = delete;

private:
    struct sigaction old_ {};
};

TEST(ModuleSignals, AProgramsOwnHandlerKeepsItsSignalThroughAnUnpack) {
    const fs::path root = fs::temp_directory_path() / ("qiracmd-signals-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "DEST");
    const std::string big(8 << 20, 'b');
    std::ofstream(root / "MODULE.EXE", std::ios::binary) << zipbuilder::build({{"BIG.DAT", big}, {"A.TXT", "a"}});
    const qiracmd::DriveMap drives({{'C', root}}, root);

    int status = -1;
    alarms = 0;
    {
        const OwnTimer timer;
        status = qiracmd::runModuleProgram(drives, root / "MODULE.EXE", {"C:\\DEST\\"});
        struct sigaction during {};
        sigaction(SIGALRM, nullptr, &during);
        EXPECT_EQ(during.sa_handler, countAlarm) << "the handler was not given back";
    }
    EXPECT_EQ(status, 0);
    EXPECT_GT(alarms, 0) << "no alarm came while the module unpacked: the test proves nothing";
    EXPECT_EQ(fs::file_size(root / "DEST" / "BIG.DAT"), big.size());
    EXPECT_TRUE(fs::exists(root / "DEST" / "A.TXT"));
    fs::remove_all(root);
}

}  // namespace
