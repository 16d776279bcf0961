// picshow in real terminals on a virtual X server: a default tmux pane (in
// xterm), GNU screen (in xterm), xterm as it starts, xterm as a VT340 (sixel), mlterm (sixel) and
// kitty (its own graphics). Each terminal's screenshot is compared with the
// PNG of the same screen region by region, by mean colour and by how
// colourful each region is, so that a colourless or wrongly coloured
// picture fails; keys give their codes, Ctrl-C ends a timed wait without
// /KEY with 130, and the terminal's settings and screen are as before. A
// terminal that is missing or does not start is skipped with the reason.
#include "tests/frontends/fixtures.h"
#include "tests/frontends/process.h"
#include "tests/frontends/virtual_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

namespace picshow::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The terminals' background: a colour the picture does not have, so the
// picture's place on the screen can be found.
constexpr uint32_t background = 0xFF00FF;
constexpr char backgroundName[] = "#ff00ff";

struct Rgb {
    double r = 0, g = 0, b = 0;
    double chroma() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

int channel(uint32_t pixel, int shift) { return int(pixel >> shift & 0xFF); }

bool nearBackground(uint32_t pixel) {
    return std::abs(channel(pixel, 16) - 0xFF) + std::abs(channel(pixel, 8)) + std::abs(channel(pixel, 0) - 0xFF) < 90;
}

bool dark(uint32_t pixel) { return channel(pixel, 16) + channel(pixel, 8) + channel(pixel, 0) < 60; }

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// Where the picture's lit pixels lie: neither the background nor near black.
Box pictureBox(const Image& image) {
    Box box{image.width, image.height, 0, 0};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint32_t pixel = image.at(x, y);
            if (nearBackground(pixel) || dark(pixel)) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
}

Rgb meanColour(const Image& image, const Box& box) {
    Rgb sum;
    long count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const uint32_t pixel = image.at(x, y);
            if (nearBackground(pixel)) continue;
            sum.r += channel(pixel, 16);
            sum.g += channel(pixel, 8);
            sum.b += channel(pixel, 0);
            ++count;
        }
    if (count == 0) return {};
    return {sum.r / double(count), sum.g / double(count), sum.b / double(count)};
}

// Empty when the screenshot shows the reference picture: in each of 4 by 4
// regions of the picture's box the mean colour within `tolerance` per
// channel, and at least half as colourful where the picture has colour.
std::string compare(const Image& shot, const Image& reference, double tolerance = 50) {
    const Box shown = pictureBox(shot), original = pictureBox(reference);
    if (shown.width() < 200 || shown.height() < 120)
        return "no picture on the screen (lit area " + std::to_string(shown.width()) + "x" +
               std::to_string(shown.height()) + ")";
    constexpr int grid = 4;
    std::string faults;
    for (int row = 0; row < grid; ++row)
        for (int column = 0; column < grid; ++column) {
            auto cell = [&](const Box& box) {
                return Box{box.left + box.width() * column / grid, box.top + box.height() * row / grid,
                           box.left + box.width() * (column + 1) / grid, box.top + box.height() * (row + 1) / grid};
            };
            const Rgb got = meanColour(shot, cell(shown)), want = meanColour(reference, cell(original));
            const bool close = std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                               std::abs(got.b - want.b) <= tolerance;
            const bool coloured = want.chroma() < 40 || got.chroma() >= want.chroma() / 2;
            if (!close || !coloured)
                faults += "region " + std::to_string(row) + "," + std::to_string(column) + ": shown " +
                          std::to_string(int(got.r)) + "/" + std::to_string(int(got.g)) + "/" +
                          std::to_string(int(got.b)) + ", picture " + std::to_string(int(want.r)) + "/" +
                          std::to_string(int(want.g)) + "/" + std::to_string(int(want.b)) + "\n";
        }
    return faults;
}

struct TerminalCase {
    std::string name;
    std::string program;               // must be installed
    std::vector<std::string> command;  // "SCRIPT" stands for the script to run
    std::vector<std::string> environment;
    std::string protocol;  // bytes that begin the picture in the protocol this terminal has best
};

// The pictures' first bytes: block symbols, a sixel string, a kitty image.
const std::string symbols = "\xe2\x96";
const std::string sixels = "\x1bP0;1;0q";
const std::string kittyImage = "\x1b_Ga=T";

void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.name; }

class RealTerminal : public OnVirtualDisplay<::testing::TestWithParam<TerminalCase>> {
protected:
    void SetUp() override {
        OnVirtualDisplay::SetUp();
        if (IsSkipped()) return;
        if (!haveProgram(GetParam().program)) GTEST_SKIP() << "no " << GetParam().program;
        if (GetParam().name == "tmux" && !haveProgram("xterm")) GTEST_SKIP() << "no xterm to hold the tmux pane";
        dir_ = temporaryDirectory();
        const std::string reference = dir_ + "/reference.png";
        ASSERT_EQ(runProgram({picshowPath(), "--display=png:" + reference, "--keys=enter"}).status, 13);
        auto image = decodePng(reference);
        ASSERT_TRUE(image);
        reference_ = std::move(*image);
    }
    void TearDown() override {
        terminal_.reset();
        if (!dir_.empty()) {
            runProgram({"tmux", "-S", dir_ + "/tmux.sock", "kill-server"});
            fs::remove_all(dir_);
        }
    }

    std::vector<std::string> environment() const {
        std::vector<std::string> environment{"DISPLAY=" + displayName()};
        environment.insert(environment.end(), GetParam().environment.begin(), GetParam().environment.end());
        return environment;
    }

    // Starts the terminal running picshow with `args`; the settings before
    // and after and the exit status go to files. `recorded`: picshow runs
    // under script(1), which keeps what reaches the terminal in a file (and
    // gives the terminal settings back itself).
    void start(const std::string& args, bool recorded = false) {
        const std::string script = dir_ + "/run.sh";
        const std::string command = picshowPath() + " --display=terminal " + args;
        std::ofstream(script) << "stty -g > " << dir_ << "/before\n"
                              << (recorded ? "script -qefc '" + command + "' " + dir_ + "/typescript" : command) << "\n"
                              << "status=$?\n"
                              << "stty -g > " << dir_ << "/after\n"
                              << "echo $status > " << dir_
                              << "/status\n"
                              // What is left for the shell to read, within 0.3 s.
                              << "stty -icanon -echo min 0 time 3\n"
                              << "head -c 200 > " << dir_ << "/leftover.part\n"
                              << "mv " << dir_ << "/leftover.part " << dir_ << "/leftover\n"
                              << "stty \"$(cat " << dir_ << "/after)\"\n"
                              << "exec sleep 600\n";
        std::vector<std::string> argv;
        for (const std::string& part : GetParam().command) {
            std::string text = part;
            if (const auto at = text.find("SCRIPT"); at != std::string::npos) text.replace(at, 6, script);
            if (const auto at = text.find("SOCKET"); at != std::string::npos) text.replace(at, 6, dir_ + "/tmux.sock");
            if (const auto at = text.find("WORKDIR"); at != std::string::npos) text.replace(at, 7, dir_);
            argv.push_back(text);
        }
        terminal_ = std::make_unique<Background>(argv, environment());
    }

    std::string file(const std::string& name) const {
        std::ifstream in(dir_ + "/" + name);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    int status(std::chrono::seconds timeout) const {
        for (auto deadline = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < deadline;) {
            const std::string text = file("status");
            if (!text.empty() && text.back() == '\n') return std::stoi(text);
            std::this_thread::sleep_for(100ms);
        }
        return -1;
    }

    std::optional<Image> screenshot() {
        const std::string shot = dir_ + "/shot.png";
        if (runProgram({"import", "-window", "root", shot}, environment()).status != 0) return std::nullopt;
        return decodePng(shot);
    }

    // Waits until the screen shows the picture; the last comparison's
    // faults when it never does.
    std::string pictureShown(std::chrono::seconds timeout = 30s) {
        std::string faults = "no screenshot";
        for (auto deadline = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < deadline;) {
            if (terminal_->wait(0ms) >= 0) return "the terminal ended: it cannot start here";
            if (const auto shot = screenshot()) {
                faults = compare(*shot, reference_);
                if (faults.empty()) {
                    // Once more after a pause, so the picture is whole.
                    std::this_thread::sleep_for(500ms);
                    if (const auto again = screenshot()) return compare(*again, reference_);
                }
            }
            std::this_thread::sleep_for(500ms);
        }
        return faults;
    }

    // Types a key through the X server's test extension (xterm ignores
    // keys sent to a window directly), into the terminal's window.
    void key(const std::string& name) {
        const Result windows = runProgram({"xdotool", "search", "--onlyvisible", "--name", "."}, environment());
        const std::string id = windows.out.substr(0, windows.out.find('\n'));
        if (!id.empty()) {
            runProgram({"xdotool", "windowfocus", "--sync", id}, environment(), 10s);
            runProgram({"xdotool", "mousemove", "--window", id, "20", "20"}, environment(), 10s);
        }
        runProgram({"xdotool", "key", name}, environment());
    }

    void expectRestored() {
        EXPECT_FALSE(file("before").empty());
        EXPECT_EQ(file("before"), file("after")) << "terminal settings not restored";
        bool gone = false;
        for (int attempt = 0; attempt < 20 && !gone; ++attempt) {
            std::this_thread::sleep_for(250ms);
            const auto shot = screenshot();
            gone = shot && pictureBox(*shot).width() < 100;
        }
        EXPECT_TRUE(gone) << "the picture stays on the screen";
    }

    std::string dir_;
    Image reference_;
    std::unique_ptr<Background> terminal_;
};

TEST_P(RealTerminal, ShowsThePictureInColourWithItsBestProtocolAndAKeyEndsIt) {
    if (!haveProgram("script")) GTEST_SKIP() << "no script(1) to record what reaches the terminal";
    start("", true);
    const std::string faults = pictureShown();
    if (faults == "the terminal ended: it cannot start here") GTEST_SKIP() << GetParam().program << ": " << faults;
    ASSERT_EQ(faults, "");
    key("b");
    EXPECT_EQ(status(20s), 98);
    const std::string written = file("typescript");
    EXPECT_NE(written.find(GetParam().protocol), std::string::npos) << "not drawn with the terminal's best protocol";
    for (const std::string& other : {symbols, sixels, kittyImage}) {
        if (other == GetParam().protocol) continue;
        EXPECT_EQ(written.find(other), std::string::npos) << "drawn with another protocol";
    }
    expectRestored();
}

// picshow on the terminal itself: its own restoration of the settings.
TEST_P(RealTerminal, CtrlCEndsATimedWaitWithoutKey) {
    start("/W30");
    const std::string faults = pictureShown();
    if (faults == "the terminal ended: it cannot start here") GTEST_SKIP() << GetParam().program << ": " << faults;
    ASSERT_EQ(faults, "");
    key("ctrl+c");
    EXPECT_EQ(status(10s), 130);
    expectRestored();
}

const TerminalCase plainXterm{"xterm",
                              "xterm",
                              {"xterm", "-geometry", "100x40", "-bg", backgroundName, "-e", "sh", "SCRIPT"},
                              {"COLORTERM="},
                              symbols};

const TerminalCase kittyTerminal{"kitty",
                                 "kitty",
                                 {"kitty", "-o", std::string("background=") + backgroundName, "-o",
                                  "initial_window_width=100c", "-o", "initial_window_height=40c", "sh", "SCRIPT"},
                                 {"LIBGL_ALWAYS_SOFTWARE=1"},
                                 kittyImage};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Terminals, RealTerminal,
    ::testing::Values(
        TerminalCase{"tmux", "tmux",
                     {"xterm", "-geometry", "100x40", "-bg", backgroundName, "-e",
                      "tmux", "-S", "SOCKET", "-f", "/dev/null", "new-session", "sh SCRIPT", ";", "set", "status", "off"},
                     {"COLORTERM="}, symbols},
        plainXterm,
        TerminalCase{"xterm_vt340", "xterm",
                     {"xterm", "-geometry", "100x40", "-bg", backgroundName, "-ti", "vt340", "-e", "sh", "SCRIPT"},
                     {"COLORTERM="}, sixels},
        TerminalCase{"mlterm", "mlterm", {"mlterm", "-g", "100x40", "-b", backgroundName, "-e", "sh", "SCRIPT"},
                     {"COLORTERM="}, sixels},
        kittyTerminal),
    [](const auto& info) { return info.param.name; });
// clang-format on

// The comparison itself: the same terminal drawing without colours fails it.
class RealTerminalComparison : public RealTerminal {};

TEST_P(RealTerminalComparison, FailsAColourlessPicture) {
    start("--colors=2");
    EXPECT_NE(pictureShown(8s), "");
    key("b");
    EXPECT_EQ(status(20s), 98);
}

INSTANTIATE_TEST_SUITE_P(Terminals, RealTerminalComparison, ::testing::Values(plainXterm),
                         [](const auto& info) { return info.param.name; });

// Keys as each terminal sends them, typed through xdotool: their codes end
// the wait.
class RealTerminalKeys : public RealTerminal {};

TEST_P(RealTerminalKeys, EndTheWaitWithTheirCodes) {
    const std::vector<std::pair<std::string, int>> keys{
        {"Escape", 27}, {"Up", 0}, {"F1", 0}, {"Return", 13}, {"shift+q", 81}};
    for (const auto& [name, code] : keys) {
        SCOPED_TRACE(name);
        fs::remove(dir_ + "/status");
        start("");
        const std::string faults = pictureShown();
        if (faults == "the terminal ended: it cannot start here") GTEST_SKIP() << GetParam().program << ": " << faults;
        ASSERT_EQ(faults, "");
        key(name);
        EXPECT_EQ(status(20s), code);
        terminal_.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, RealTerminalKeys, ::testing::Values(plainXterm, kittyTerminal),
                         [](const auto& info) { return info.param.name; });

// picshow in the upper of two tmux panes inside xterm: the pane's title, the screen and the shell's input
// as they were after the run, and the picture drawn again when the pane is
// resized.
class RealTmux : public RealTerminal {
protected:
    Result tmux(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"tmux", "-S", dir_ + "/tmux.sock"});
        return runProgram(arguments, environment());
    }
    std::string paneTitle() {
        const std::string title = tmux({"display", "-p", "-t", "%0", "#{pane_title}"}).out;
        return title.substr(0, title.find('\n'));
    }
    std::string leftover() {
        for (int attempt = 0; attempt < 50 && !fs::exists(dir_ + "/leftover"); ++attempt)
            std::this_thread::sleep_for(100ms);
        return fs::exists(dir_ + "/leftover") ? file("leftover") : "(not read)";
    }
};

TEST_P(RealTmux, LeavesThePaneTitleTheScreenAndTheShellInputAsTheyWere) {
    start("");
    ASSERT_EQ(pictureShown(), "");
    const std::string titleBefore = paneTitle();
    key("b");
    EXPECT_EQ(status(20s), 98);
    const std::string title = paneTitle();
    EXPECT_EQ(title, titleBefore);
    EXPECT_EQ(title.find("Gi="), std::string::npos) << "the graphics query became the pane's title: " << title;
    const std::string screen = tmux({"capture-pane", "-p", "-t", "%0"}).out;
    for (const std::string reply : {"Gi=", "AAAA", "62;", "?1;2c"})
        EXPECT_EQ(screen.find(reply), std::string::npos) << "on the screen: " << reply;
    EXPECT_EQ(leftover(), "") << "left for the shell to read";
    expectRestored();
}

TEST_P(RealTmux, DrawsThePictureAgainWhenThePaneIsResized) {
    start("");
    ASSERT_EQ(pictureShown(), "");
    const auto before = screenshot();
    ASSERT_TRUE(before);
    const Box large = pictureBox(*before);
    ASSERT_EQ(tmux({"resize-pane", "-t", "%0", "-y", "14"}).status, 0);
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(pictureShown(10s), "") << "not the picture after the resize";
    const auto after = screenshot();
    ASSERT_TRUE(after);
    const Box small = pictureBox(*after);
    EXPECT_LT(small.height(), large.height() * 3 / 4) << "not drawn at the new size";
    key("b");
    EXPECT_EQ(status(20s), 98);
}

// Black lines on the background, which the comparison passes over.
const std::string hiddenBorders = "fg=black,bg=default";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Terminals, RealTmux,
    ::testing::Values(TerminalCase{"tmux", "tmux",
                                   {"xterm", "-geometry", "100x40", "-bg", backgroundName, "-e",
                                    "tmux", "-S", "SOCKET", "-f", "/dev/null", "new-session", "sh SCRIPT",
                                    ";", "set", "status", "off",
                                    ";", "set", "pane-border-style", hiddenBorders,
                                    ";", "set", "pane-active-border-style", hiddenBorders,
                                    ";", "split-window", "-v", "-d", "-l", "6", "sleep 600"},
                                   {"COLORTERM="}, symbols}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// picshow in GNU screen inside xterm (under a TERM that names xterm's 256
// colours, which screen passes on only then): screen shows an APC string as
// its status, which xterm shows as its window's title.
class RealScreen : public RealTerminal {
protected:
    void SetUp() override {
        RealTerminal::SetUp();
        if (IsSkipped()) return;
        fs::create_directory(dir_ + "/screens");
        fs::permissions(dir_ + "/screens", fs::perms::owner_all);
    }
    void TearDown() override {
        if (!dir_.empty())
            runProgram({"env", "SCREENDIR=" + dir_ + "/screens", "screen", "-S", "picshow", "-X", "quit"});
        RealTerminal::TearDown();
    }
    std::string windowTitle() {
        const Result names = runProgram({"xdotool", "search", "--name", ".", "getwindowname", "%@"}, environment());
        return names.out;
    }
};

TEST_P(RealScreen, LeavesTheWindowTitleAsItWas) {
    start("");
    const std::string faults = pictureShown();
    if (faults == "the terminal ended: it cannot start here") GTEST_SKIP() << "screen: " << faults;
    ASSERT_EQ(faults, "");
    const std::string titleBefore = windowTitle();
    key("b");
    EXPECT_EQ(status(20s), 98);
    std::this_thread::sleep_for(500ms);
    const std::string title = windowTitle();
    EXPECT_EQ(title, titleBefore);
    EXPECT_EQ(title.find("Gi="), std::string::npos) << "the graphics query became the window's title: " << title;
    expectRestored();
}

INSTANTIATE_TEST_SUITE_P(Terminals, RealScreen,
                         ::testing::Values(TerminalCase{
                             "screen",
                             "screen",
                             {"xterm", "-geometry", "100x40", "-bg", backgroundName, "-tn", "xterm-256color", "-e",
                              "env", "SCREENDIR=WORKDIR/screens", "screen", "-S", "picshow", "sh", "SCRIPT"},
                             {"COLORTERM="},
                             symbols}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace picshow::testing
