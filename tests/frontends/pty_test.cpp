// picshow on a pseudo-terminal, the test playing the terminal: the colours
// of the symbols for TERM=linux, vt100 and others, read from the bytes
// written; the graphics protocol that the terminal's answers confirm; the
// bytes of a fade in every protocol; Ctrl-C in every kind of wait; and the
// terminal's settings, screen and input as they were afterwards.
#include "tests/frontends/fixtures.h"
#include "tests/frontends/pseudo_terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <random>
#include <set>

namespace picshow::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view mainScreen = "\x1b[0m\x1b[2J\x1b[?1049l\x1b[?25h";
constexpr std::string_view deviceAttributes = "\x1b[c";

// Block and shade symbols (U+2580 to U+259F are E2 96 80 to E2 96 9F).
std::size_t blockSymbols(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = 0; (at = text.find("\xe2\x96", at)) != std::string::npos; at += 3)
        if (at + 2 < text.size() && uint8_t(text[at + 2]) >= 0x80 && uint8_t(text[at + 2]) <= 0x9F) ++count;
    return count;
}

// The kinds of colour in the SGR sequences: "direct" (38;2 / 48;2),
// "256" (38;5 / 48;5), "16" (30-37, 40-47, 90-97, 100-107).
std::set<std::string> colourKinds(const std::string& text) {
    std::set<std::string> kinds;
    for (std::size_t at = 0; (at = text.find("\x1b[", at)) != std::string::npos;) {
        at += 2;
        const std::size_t end = text.find_first_not_of("0123456789;", at);
        if (end == std::string::npos) break;
        if (text[end] != 'm') continue;
        std::vector<int> parameters;
        for (std::size_t p = at; p <= end;) {
            const std::size_t stop = std::min(text.find(';', p), end);
            parameters.push_back(std::atoi(text.substr(p, stop - p).c_str()));
            p = stop + 1;
        }
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const int value = parameters[i];
            if ((value == 38 || value == 48) && i + 1 < parameters.size()) {
                kinds.insert(parameters[i + 1] == 2 ? "direct" : "256");
                i += parameters[i + 1] == 2 ? 4 : 2;
            } else if ((value >= 30 && value <= 37) || (value >= 40 && value <= 47) || (value >= 90 && value <= 97) ||
                       (value >= 100 && value <= 107)) {
                kinds.insert("16");
            }
        }
    }
    return kinds;
}

bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

std::vector<std::string> picshow(const std::string& args) {
    std::vector<std::string> argv{picshowPath(), "--display=terminal"};
    for (std::size_t at = 0; at < args.size();) {
        const std::size_t blank = std::min(args.find(' ', at), args.size());
        if (blank > at) argv.push_back(args.substr(at, blank - at));
        at = blank + 1;
    }
    return argv;
}

void expectRestored(const PseudoTerminal& terminal) {
    EXPECT_TRUE(sameSettings(terminal.settings(), terminal.settingsAtStart())) << "settings not restored";
    const std::string& out = terminal.output();
    const auto restored = out.rfind(mainScreen);
    ASSERT_NE(restored, std::string::npos) << "screen not given back";
    EXPECT_EQ(blockSymbols(out.substr(restored)), 0u) << "drawn after the screen was given back";
    EXPECT_EQ(terminal.unreadInput(), 0) << "bytes left for the shell to read";
}

// The picture has been drawn: block symbols written, then a pause.
bool pictureShown(PseudoTerminal& terminal) {
    if (!terminal.readUntil([](const std::string& out) { return blockSymbols(out) > 500; }, 20s)) return false;
    terminal.readUntil([](const std::string&) { return false; }, 500ms);
    return true;
}

struct ColourCase {
    std::string term;
    std::set<std::string> kinds;  // the colour codes written, and no others
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << "TERM=" << c.term; }

class TerminalColoursTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(TerminalColoursTest, AreThoseTheTerminalShows) {
    PseudoTerminal terminal(picshow(""), {"TERM=" + GetParam().term, "COLORTERM=", "XTERM_VERSION=", "KITTY_WINDOW_ID=",
                                          "VTE_VERSION=", "TERM_PROGRAM="});
    ASSERT_TRUE(pictureShown(terminal)) << "no picture";
    terminal.type("b");
    EXPECT_EQ(terminal.wait(10s), 98);
    EXPECT_EQ(colourKinds(terminal.output()), GetParam().kinds);
    expectRestored(terminal);
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalColoursTest,
                         ::testing::Values(ColourCase{"linux", {"16"}},  // the Linux console
                                           ColourCase{"vt100", {}},      // reverse video only
                                           ColourCase{"tmux-256color", {"256"}}, ColourCase{"screen", {"256"}},
                                           ColourCase{"rxvt-unicode", {"16"}},  // 88 colours in its description
                                           ColourCase{"xterm-256color", {"direct"}}),
                         [](const auto& info) {
                             std::string name = info.param.term;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST(ReverseVideo, GivesTwoColoursOnAVt100) {
    PseudoTerminal terminal(picshow(""), {"TERM=vt100", "COLORTERM="});
    ASSERT_TRUE(pictureShown(terminal)) << "no picture";
    terminal.type("\r");
    EXPECT_EQ(terminal.wait(10s), 13);
    EXPECT_NE(terminal.output().find("\x1b[7m"), std::string::npos) << "no reverse video";
}

struct AnswerCase {
    std::string name;
    std::string reply;   // to the queries
    std::string begins;  // the picture's first bytes in the protocol
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

// The terminal answers the queries with `reply`, once.
void answerOnce(PseudoTerminal& terminal, std::string reply) {
    terminal.answer = [reply, replied = false](const std::string& out) mutable {
        if (replied || out.find(deviceAttributes) == std::string::npos) return std::string();
        replied = true;
        return reply;
    };
}

class Answered : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Answered, TheProtocolTheTerminalConfirms) {
    PseudoTerminal terminal(picshow("--keys=enter"), {"TERM=xterm-256color", "KITTY_WINDOW_ID=", "TERM_PROGRAM="});
    answerOnce(terminal, GetParam().reply);
    EXPECT_EQ(terminal.wait(20s), 13);
    const std::string& out = terminal.output();
    const auto query = out.find(deviceAttributes);
    ASSERT_NE(query, std::string::npos);
    // The screen is cleared after the queries, before the picture.
    const auto cleared = out.find("\x1b[2J", query);
    const auto picture = out.find(GetParam().begins, query);
    ASSERT_NE(picture, std::string::npos) << "not drawn with " << GetParam().name;
    EXPECT_LT(cleared, picture);
    expectRestored(terminal);
}

const AnswerCase protocolReplies[] = {
    {"sixels", "\x1b[?63;1;2;4;6;9;15;22c", "\x1bP"},
    {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", "\x1b_Ga=T"},
    {"symbols", "\x1b[?62;22c", "\xe2\x96"},
};

INSTANTIATE_TEST_SUITE_P(Protocols, Answered, ::testing::ValuesIn(protocolReplies),
                         [](const auto& info) { return info.param.name; });

TEST(Unanswered, ALateReplyIsNoKeyAndNotLeftForTheShell) {
    PseudoTerminal terminal(picshow(""), {"TERM=xterm-256color"});
    ASSERT_TRUE(pictureShown(terminal));
    terminal.type(std::string("\x1b[?62;22c") + "b");
    EXPECT_EQ(terminal.wait(10s), 98);
    expectRestored(terminal);
}

// A fade in and out at the pace of a terminal that reads everything at
// once: the frames that would queue are dropped.
class FadeBytes : public ::testing::TestWithParam<std::string> {};

TEST_P(FadeBytes, StayWithinTenMegabytes) {
    PseudoTerminal terminal(picshow("--format=" + GetParam() + " --keys=enter /FAD"), {"TERM=xterm-256color"});
    EXPECT_EQ(terminal.wait(30s), 13);
    EXPECT_LE(terminal.output().size(), 10'000'000u);
    EXPECT_GT(terminal.output().size(), 100'000u) << "no picture";
    expectRestored(terminal);
}

INSTANTIATE_TEST_SUITE_P(Protocols, FadeBytes, ::testing::Values("symbols", "sixels", "kitty", "iterm"));

struct CtrlCCase {
    std::string name;
    std::string tail;
    int status;
};

class CtrlC : public ::testing::TestWithParam<CtrlCCase> {};

TEST_P(CtrlC, IsAKeyWhereTheViewerTakesOneAndEndsTheProgramElsewhere) {
    PseudoTerminal terminal(picshow(GetParam().tail), {"TERM=tmux-256color"});
    ASSERT_TRUE(pictureShown(terminal));
    terminal.type("\x03");
    EXPECT_EQ(terminal.wait(GetParam().status == 130 ? 3s : 10s), GetParam().status);
    expectRestored(terminal);
}

INSTANTIATE_TEST_SUITE_P(Waits, CtrlC,
                         ::testing::Values(CtrlCCase{"untimed", "", 3}, CtrlCCase{"timedWithKey", "/W20 /KEY", 3},
                                           CtrlCCase{"timedWithoutKey", "/W20", 130}),
                         [](const auto& info) { return info.param.name; });

// The signals that end a program: the terminal is given back first, and the
// program ends of the signal, with the status a shell gives it.
class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, RestoresTheTerminal) {
    PseudoTerminal terminal(picshow(""), {"TERM=xterm-256color"});
    ASSERT_TRUE(pictureShown(terminal));
    terminal.signal(GetParam());
    EXPECT_EQ(terminal.wait(10s), 128 + GetParam());
    expectRestored(terminal);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string("SIG") + sigabbrev_np(info.param); });

// Strings the terminal starts and never ends (a reply cut short, a paste),
// sent while the picture waits for a key: a key typed after them still
// ends the wait.
struct StringCase {
    std::string name;
    std::string bytes;
};

void PrintTo(const StringCase& c, std::ostream* os) { *os << c.name; }

class UnendedString : public ::testing::TestWithParam<StringCase> {};

TEST_P(UnendedString, LeavesKeysCounting) {
    PseudoTerminal terminal(picshow(""), {"TERM=xterm-256color"});
    ASSERT_TRUE(pictureShown(terminal));
    terminal.type(GetParam().bytes);
    terminal.readUntil([](const std::string&) { return false; }, 300ms);
    terminal.type("b");
    EXPECT_EQ(terminal.wait(10s), 98);
    expectRestored(terminal);
}

INSTANTIATE_TEST_SUITE_P(Strings, UnendedString,
                         ::testing::Values(StringCase{"osc", "\x1b]0;a title"}, StringCase{"dcs", "\x1bP1$r0m"},
                                           StringCase{"apc", "\x1b_Gi=31;OK"}),
                         [](const auto& info) { return info.param.name; });

// Replies that come a byte every 40 ms: read to their end, so that none of
// their bytes is taken as the key that ends the wait, and what they confirm
// counts.
class SlowReply : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(SlowReply, IsReadWholeAndNeverTakenAsKeys) {
    PseudoTerminal terminal(picshow(""), {"TERM=xterm-256color", "KITTY_WINDOW_ID=", "TERM_PROGRAM="});
    ASSERT_TRUE(terminal.readUntil(
        [](const std::string& out) { return out.find(deviceAttributes) != std::string::npos; }, 10s));
    for (char byte : GetParam().reply) {
        terminal.type(std::string(1, byte));
        terminal.readUntil([](const std::string&) { return false; }, 40ms);
    }
    terminal.readUntil([](const std::string&) { return false; }, 1s);
    EXPECT_EQ(terminal.wait(0ms), -1) << "a byte of the reply ended the wait";
    terminal.type("b");
    EXPECT_EQ(terminal.wait(10s), 98);
    EXPECT_NE(terminal.output().find(GetParam().begins), std::string::npos) << "the reply was not understood";
    expectRestored(terminal);
}

INSTANTIATE_TEST_SUITE_P(Replies, SlowReply, ::testing::ValuesIn(protocolReplies),
                         [](const auto& info) { return info.param.name; });

// A graphics reply that never ends before the device attributes: those
// still count, and confirm no graphics.
TEST(UnendedReply, HidesNotTheDeviceAttributes) {
    PseudoTerminal terminal(picshow("--keys=enter"), {"TERM=xterm-kitty", "KITTY_WINDOW_ID=1"});
    answerOnce(terminal, "\x1b_Gi=31;OK\x1b[?62;22c");
    EXPECT_EQ(terminal.wait(20s), 13);
    EXPECT_EQ(terminal.output().find("\x1b_Ga=T"), std::string::npos) << "kitty images, which nothing confirmed";
    EXPECT_GT(blockSymbols(terminal.output()), 500u);
    expectRestored(terminal);
}

// Inside tmux or GNU screen the graphics query, which they would take as
// the pane's or window's title, is not sent; the device attributes are.
TEST(Multiplexer, GetsNoGraphicsQuery) {
    for (const std::string variable : {"TMUX=/tmp/tmux-0/default,1,0", "STY=1.pts-0.host"}) {
        SCOPED_TRACE(variable);
        PseudoTerminal terminal(picshow("--keys=enter"), {"TERM=xterm-256color", variable});
        EXPECT_EQ(terminal.wait(20s), 13);
        EXPECT_NE(terminal.output().find(deviceAttributes), std::string::npos);
        EXPECT_EQ(terminal.output().find("\x1b_G"), std::string::npos) << "an APC string sent";
    }
}

// The highest row that a cursor position in `text` names.
int lowestRow(const std::string& text) {
    int lowest = 0;
    for (std::size_t at = 0; (at = text.find("\x1b[", at)) != std::string::npos;) {
        at += 2;
        const std::size_t end = text.find_first_not_of("0123456789;", at);
        if (end == std::string::npos) break;
        if (text[end] == 'H' && end > at) lowest = std::max(lowest, std::atoi(text.c_str() + at));
    }
    return lowest;
}

// A resize while the picture waits for a key, or while it fades in: drawn
// again to fit the new size.
class Resize : public ::testing::TestWithParam<std::string> {};

TEST_P(Resize, DrawsThePictureAgainAtTheNewSize) {
    PseudoTerminal terminal(picshow(GetParam()), {"TERM=xterm-256color"}, 100, 40);
    if (GetParam().empty()) {
        ASSERT_TRUE(pictureShown(terminal));
    } else {
        ASSERT_TRUE(terminal.readUntil([](const std::string& out) { return blockSymbols(out) > 500; }, 20s));
    }
    EXPECT_GT(lowestRow(terminal.output()), 30);
    const std::size_t before = terminal.output().size();
    terminal.resize(50, 16);
    EXPECT_TRUE(terminal.readUntil(
        [&](const std::string& out) { return out.size() > before && blockSymbols(out.substr(before)) > 200; }, 5s))
        << "not drawn again";
    terminal.readUntil([](const std::string&) { return false; }, 1500ms);
    // From the screen's clearing that the resize brought.
    const std::string output = terminal.output().substr(before);
    const std::string after = output.substr(std::min(output.rfind("\x1b[2J"), output.size()));
    EXPECT_GT(lowestRow(after), 5);
    EXPECT_LE(lowestRow(after), 16) << "drawn at the old size";
    terminal.type("b");
    EXPECT_EQ(terminal.wait(10s), 98);
    expectRestored(terminal);
}

INSTANTIATE_TEST_SUITE_P(Waits, Resize, ::testing::Values("", "/FAD"),
                         [](const auto& info) { return info.param.empty() ? "key" : "fade"; });

// A stop (SIGSTOP, or SIGTSTP, which gives the terminal back first), the
// shell's own settings put back meanwhile, and `fg`: raw mode taken again
// and the picture drawn again, keys read as before.
class StopAndContinue : public ::testing::TestWithParam<int> {};

TEST_P(StopAndContinue, TakesTheTerminalAgainAndDrawsAgain) {
    PseudoTerminal terminal(picshow(""), {"TERM=xterm-256color"}, 100, 40, true);
    ASSERT_TRUE(pictureShown(terminal));
    const termios raw = terminal.settings();
    const std::size_t beforeStop = terminal.output().size();
    terminal.signal(GetParam());
    for (int i = 0; i < 100 && !terminal.stopped(); ++i)
        terminal.readUntil([](const std::string&) { return false; }, 20ms);
    ASSERT_TRUE(terminal.stopped());
    if (GetParam() == SIGTSTP) {
        EXPECT_TRUE(sameSettings(terminal.settings(), terminal.settingsAtStart())) << "settings kept while stopped";
        terminal.readUntil([](const std::string&) { return false; }, 200ms);
        EXPECT_NE(terminal.output().find(mainScreen, beforeStop), std::string::npos) << "screen kept while stopped";
    }
    terminal.setSettings(terminal.settingsAtStart());
    const std::size_t before = terminal.output().size();
    terminal.signal(SIGCONT);
    EXPECT_TRUE(terminal.readUntil(
        [&](const std::string& out) { return out.size() > before && blockSymbols(out.substr(before)) > 500; }, 5s))
        << "not drawn again";
    EXPECT_TRUE(sameSettings(terminal.settings(), raw)) << "raw mode not taken again";
    terminal.type("b");
    EXPECT_EQ(terminal.wait(10s), 98);
    expectRestored(terminal);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopAndContinue, ::testing::Values(SIGSTOP, SIGTSTP),
                         [](const auto& info) { return std::string("SIG") + sigabbrev_np(info.param); });

// A terminal that has stopped reading (a paused pane, a dead connection):
// picshow blocks writing the fade's frames; SIGTERM still ends it at once,
// the settings given back.
TEST(StoppedReading, SigtermStillEndsWithTheSettingsGivenBack) {
    PseudoTerminal terminal(picshow("/FAD /W20"), {"TERM=xterm-256color"});
    ASSERT_TRUE(terminal.readUntil([](const std::string& out) { return blockSymbols(out) > 100; }, 20s));
    terminal.setReading(false);
    terminal.readUntil([](const std::string&) { return false; }, 800ms);
    terminal.signal(SIGTERM);
    EXPECT_EQ(terminal.wait(3s), 128 + SIGTERM) << "SIGTERM did not end picshow";
    EXPECT_TRUE(sameSettings(terminal.settings(), terminal.settingsAtStart())) << "settings not restored";
}

// An ending signal at a random moment of each kind of wait (the picture
// coming, a fade, a timed wait with and without /KEY), on a terminal that
// reads or has stopped reading: the program ends of the signal, and the
// terminal's settings are as they were.
class SignalAnyMoment : public ::testing::TestWithParam<std::string> {};

TEST_P(SignalAnyMoment, EndsWithTheTerminalGivenBack) {
    std::random_device seeds;
    const unsigned seed = seeds();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const int signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
    for (int run = 0; run < 4; ++run) {
        const int number = signals[random() % std::size(signals)];
        const auto delay = std::chrono::milliseconds(random() % 2500);
        const bool reading = random() % 2 == 0;
        SCOPED_TRACE(std::string("SIG") + sigabbrev_np(number) + " after " + std::to_string(delay.count()) + " ms" +
                     (reading ? "" : ", the terminal not reading"));
        PseudoTerminal terminal(picshow(GetParam()), {"TERM=xterm-256color"});
        terminal.setReading(reading);
        terminal.readUntil([](const std::string&) { return false; }, delay);
        terminal.signal(number);
        const int status = terminal.wait(3s);
        EXPECT_EQ(status, 128 + number);
        EXPECT_TRUE(sameSettings(terminal.settings(), terminal.settingsAtStart())) << "settings not restored";
        const std::string& out = terminal.output();
        const auto alternate = out.find("\x1b[?1049h");
        if (reading && alternate != std::string::npos) {
            EXPECT_NE(out.find(mainScreen, alternate), std::string::npos) << "screen not given back";
        }
    }
}

const std::string waitNames[] = {"key", "fade", "timed", "timedWithKey"};

INSTANTIATE_TEST_SUITE_P(Waits, SignalAnyMoment, ::testing::Values("", "/FAD /W20", "/W20", "/W20 /KEY"),
                         [](const auto& info) { return waitNames[info.index]; });

}  // namespace
}  // namespace picshow::testing
