// The terminal's title while picshow draws in it: a real xterm on a virtual
// X server is titled after the picture during the wait and has its own title
// back once picshow ends; a multiplexer's pane is left alone.
#include "frontends/terminal_title.h"

#include "tests/frontends/fixtures.h"
#include "tests/frontends/process.h"
#include "tests/frontends/virtual_display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace picshow::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class XtermTitle : public OnVirtualDisplay<::testing::Test> {
protected:
    void SetUp() override {
        OnVirtualDisplay::SetUp();
        if (IsSkipped()) return;
        if (!haveProgram("xterm")) GTEST_SKIP() << "no xterm";
        dir_ = temporaryDirectory();
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    std::string name(const std::string& id) {
        const Result run = runProgram({"xdotool", "getwindowname", id}, {"DISPLAY=" + displayName()});
        return run.out.substr(0, run.out.find('\n'));
    }
    std::string dir_;
};

TEST_F(XtermTitle, NamesThePictureDuringTheWaitAndIsGivenBackAfter) {
    writeBytes(dir_ + "/FILE.EXE", readBytes(deliveredPicturePath()));
    const std::string script =
        "cd \"$0\" && \"$1\" --display=terminal --format=symbols FILE.EXE /W03; "
        "echo $? > status; sleep 60";
    Background xterm({"xterm", "-T", "before", "-e", "sh", "-c", script, dir_, picshowPath()},
                     {"DISPLAY=" + displayName()});
    const Result found =
        runProgram({"timeout", "30", "xdotool", "search", "--sync", "--name", "^FILE\\.EXE - picshow$"},
                   {"DISPLAY=" + displayName()}, 40s);
    const std::string id = found.out.substr(0, found.out.find('\n'));
    ASSERT_FALSE(id.empty()) << "the xterm was never titled after the picture";
    std::string title;
    for (auto deadline = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < deadline;) {
        if (fs::exists(dir_ + "/status") && (title = name(id)) == "before") break;
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_EQ(title, "before");
    const auto status = readBytes(dir_ + "/status");
    EXPECT_EQ(std::string(status.begin(), status.end()), "0\n");
}

TEST(TitleStack, IsUsedOnlyWhereTheTerminalKeepsOneAndNoMultiplexerIsBetween) {
    const std::pair<std::map<std::string, std::string, std::less<>>, bool> cases[] = {
        {{{"TERM", "xterm-256color"}, {"XTERM_VERSION", "XTerm(379)"}}, true},
        {{{"TERM", "xterm-256color"}, {"VTE_VERSION", "7006"}}, true},
        {{{"TERM", "xterm-kitty"}}, true},
        {{{"TERM", "xterm-256color"}}, false},  // which terminal is unknown
        {{{"TERM", "screen"}, {"XTERM_VERSION", "XTerm(379)"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, false},
        {{{"TERM", "screen.xterm-256color"}, {"XTERM_VERSION", "XTerm(379)"}, {"STY", "1.pts-0"}}, false},
        {{{"TERM", "linux"}}, false},
    };
    for (const auto& [variables, keeps] : cases)
        EXPECT_EQ(keepsTitleStack(Environment(variables)), keeps) << variables.at("TERM");
    // A control byte in a name, C0 or C1 (0x9C is the string terminator),
    // ends no string early: the name stands escaped as messages give it.
    const std::pair<const char*, const char*> titles[] = {
        {"PLAIN.EXE - picshow", "\x1b]2;PLAIN.EXE - picshow\x1b\\"},
        {"A\x1b]0;B\aC.EXE", "\x1b]2;'A'$'\\033'']0;B'$'\\a''C.EXE'\x1b\\"},
        {"A\x9c"
         "B.EXE",
         "\x1b]2;'A'$'\\234''B.EXE'\x1b\\"},
    };
    for (const auto& [title, sent] : titles) EXPECT_EQ(setTitle(title), sent);
}

}  // namespace
}  // namespace picshow::testing
