// picshow drawing in a real terminal (a tmux pane): the picture appears, a
// key ends it with its code, and the terminal's settings, cursor and screen
// are as before on every way out. Skipped without tmux.
#include "tests/frontends/fixtures.h"
#include "tests/frontends/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace picshow::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveProgram("tmux")) GTEST_SKIP() << "no tmux";
        dir_ = temporaryDirectory();
        socket_ = dir_ + "/tmux.sock";
    }
    void TearDown() override {
        if (dir_.empty()) return;
        tmux({"kill-server"});
        fs::remove_all(dir_);
    }

    Result tmux(std::vector<std::string> args) {
        args.insert(args.begin(), {"tmux", "-S", socket_});
        return runProgram(args, {"TERM=xterm-256color"});
    }

    // Runs picshow in a 100 by 40 pane: the terminal's settings are written
    // before and after, the program's pid and exit status to files; the pane
    // stays open afterwards.
    void start(const std::string& args) {
        const std::string script = dir_ + "/run.sh";
        std::ofstream(script) << "stty -g > " << dir_ << "/before\n"
                              << "sh -c 'echo $$ > " << dir_ << "/pid; exec " << picshowPath() << " --display=terminal "
                              << args << "'\n"
                              << "status=$?\n"
                              << "stty -g > " << dir_ << "/after\n"
                              << "echo $status > " << dir_ << "/status\n"
                              << "exec sleep 600\n";
        Result session;
        for (int attempt = 0; attempt < 3; ++attempt) {
            session = tmux({"-f", "/dev/null", "new-session", "-d", "-x", "100", "-y", "40", "sh " + script});
            if (session.status == 0) break;
            std::this_thread::sleep_for(200ms);
        }
        ASSERT_EQ(session.status, 0) << session.err;
    }

    std::string file(const std::string& name) {
        std::ifstream in(dir_ + "/" + name);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The exit status once the program has ended, or -1.
    int status(std::chrono::seconds timeout = 20s) {
        for (auto deadline = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < deadline;) {
            const std::string text = file("status");
            if (!text.empty() && text.back() == '\n') return std::stoi(text);
            std::this_thread::sleep_for(100ms);
        }
        return -1;
    }

    std::string pane() { return tmux({"capture-pane", "-p"}).out; }
    std::string paneFlag(const std::string& flag) { return tmux({"display-message", "-p", "#{" + flag + "}"}).out; }

    // Block and shade symbols (U+2580 to U+259F are E2 96 80 to E2 96 9F in UTF-8).
    static std::size_t blockSymbols(const std::string& text) {
        std::size_t count = 0;
        for (std::size_t at = 0; (at = text.find("\xe2\x96", at)) != std::string::npos; at += 3)
            if (at + 2 < text.size() && uint8_t(text[at + 2]) >= 0x80 && uint8_t(text[at + 2]) <= 0x9F) ++count;
        return count;
    }

    bool pictureShown(std::chrono::seconds timeout = 20s) {
        for (auto deadline = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < deadline;) {
            if (paneFlag("alternate_on") == "1\n" && blockSymbols(pane()) > 500) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    // tmux reads the program's last output from its terminal on its own
    // time: what the pane shows is waited for, not sampled once.
    template <typename Condition>
    bool eventually(Condition condition, std::chrono::seconds timeout = 10s) {
        for (auto deadline = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < deadline;) {
            if (condition()) return true;
            std::this_thread::sleep_for(100ms);
        }
        return condition();
    }

    void expectTerminalRestored() {
        EXPECT_EQ(file("before"), file("after"));
        EXPECT_FALSE(file("before").empty());
        EXPECT_TRUE(eventually([&] { return paneFlag("alternate_on") == "0\n"; })) << "still on the alternate screen";
        EXPECT_EQ(paneFlag("cursor_flag"), "1\n");
    }

    std::string dir_;
    std::string socket_;
};

struct KeyCase {
    std::vector<std::string> keys;  // as tmux send-keys names them
    int status;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    for (const std::string& key : c.keys) *os << key << ' ';
    *os << "-> " << c.status;
}

class TerminalKey : public TerminalTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TerminalKey, EndsThePictureWithItsCodeAndRestoresTheTerminal) {
    start("");
    ASSERT_TRUE(pictureShown()) << pane();
    std::vector<std::string> send{"send-keys"};
    send.insert(send.end(), GetParam().keys.begin(), GetParam().keys.end());
    tmux(send);
    EXPECT_EQ(status(), GetParam().status);
    expectTerminalRestored();
    EXPECT_TRUE(eventually([&] { return blockSymbols(pane()) == 0; })) << "the picture stays only with /DIS";
}

INSTANTIATE_TEST_SUITE_P(Keys, TerminalKey,
                         ::testing::Values(KeyCase{{"b"}, 98}, KeyCase{{"Enter"}, 13}, KeyCase{{"Escape"}, 27},
                                           KeyCase{{"F1"}, 0}, KeyCase{{"Up"}, 0}, KeyCase{{"C-c"}, 3}));

TEST_F(TerminalTest, DisLeavesThePictureOnTheTerminal) {
    start("/DIS");
    ASSERT_TRUE(pictureShown()) << pane();
    tmux({"send-keys", "x"});
    EXPECT_EQ(status(), 120);
    expectTerminalRestored();
    EXPECT_GT(blockSymbols(pane()), 500u) << pane();
}

TEST_F(TerminalTest, ASignalRestoresTheTerminal) {
    start("");
    ASSERT_TRUE(pictureShown()) << pane();
    const std::string pid = file("pid");
    ASSERT_FALSE(pid.empty());
    runProgram({"kill", "-TERM", pid.substr(0, pid.find('\n'))});
    EXPECT_EQ(status(), 128 + 15);
    expectTerminalRestored();
}

TEST_F(TerminalTest, AKeyCutsATimedWaitShort) {
    start("/W30 /KEY");
    ASSERT_TRUE(pictureShown()) << pane();
    tmux({"send-keys", "q"});
    EXPECT_EQ(status(), 113);
    expectTerminalRestored();
}

TEST_F(TerminalTest, HelpIsPrintedWithoutTakingOverTheTerminal) {
    start("\\?");  // escaped: a file of one character in the working folder would match it
    EXPECT_EQ(status(), 0);
    expectTerminalRestored();
    EXPECT_NE(pane().find("/FAD - Fade in and out (VGA only)"), std::string::npos) << pane();
}

}  // namespace
}  // namespace picshow::testing
