// What the terminal display makes of the environment, the terminal's
// description and the terminal's answers; the descriptions come from the
// system's own terminfo database.
#include "frontends/terminal_capabilities.h"

#include "host/terminal/query.h"
#include "host/terminal/terminfo.h"

#include <gtest/gtest.h>

namespace picshow {
namespace {

struct ColourCase {
    std::map<std::string, std::string, std::less<>> environment;
    TerminalColours colours;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
    for (const auto& [name, value] : c.environment) *os << name << '=' << value << ' ';
}

class Colours : public testing::TestWithParam<ColourCase> {};

TEST_P(Colours, AreWhatTheTerminalShows) {
    const Environment environment(GetParam().environment);
    EXPECT_EQ(chooseColours(environment, host::terminal::describe(environment.get("TERM"))), GetParam().colours);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, Colours,
    testing::Values(ColourCase{{{"TERM", "tmux-256color"}}, TerminalColours::indexed240},  // a default tmux pane
                    ColourCase{{{"TERM", "screen"}},
                               TerminalColours::indexed240},  // GNU screen, or tmux under its old TERM
                    ColourCase{{{"TERM", "screen.xterm-new"}}, TerminalColours::indexed240},
                    ColourCase{{{"TERM", "screen-256color"}}, TerminalColours::indexed240},
                    ColourCase{{{"TERM", "xterm"}, {"XTERM_VERSION", "XTerm(379)"}},
                               TerminalColours::indexed240},                     // xterm as it starts
                    ColourCase{{{"TERM", "xterm"}}, TerminalColours::indexed8},  // something else that says it is xterm
                    ColourCase{{{"TERM", "xterm-256color"}}, TerminalColours::full},
                    ColourCase{{{"TERM", "xterm-kitty"}}, TerminalColours::full},
                    ColourCase{{{"TERM", "xterm-direct"}}, TerminalColours::full},
                    ColourCase{{{"TERM", "tmux-256color"}, {"COLORTERM", "truecolor"}}, TerminalColours::full},
                    ColourCase{{{"TERM", "screen"}, {"COLORTERM", "24bit"}}, TerminalColours::full},
                    ColourCase{{{"TERM", "xterm"}, {"VTE_VERSION", "7006"}}, TerminalColours::full},
                    ColourCase{{{"TERM", "xterm"}, {"VTE_VERSION", "3405"}}, TerminalColours::indexed8},
                    ColourCase{{{"TERM", "linux"}}, TerminalColours::indexed16},  // the Linux console
                    ColourCase{{{"TERM", "linux"}, {"COLORTERM", "truecolor"}}, TerminalColours::indexed16},
                    ColourCase{{{"TERM", "rxvt-unicode"}}, TerminalColours::indexed16},  // 88 colours
                    ColourCase{{{"TERM", "rxvt-unicode-256color"}}, TerminalColours::indexed240},
                    ColourCase{{{"TERM", "vt100"}}, TerminalColours::two},  // reverse video, no colours
                    ColourCase{{{"TERM", "vt52"}}, TerminalColours::none},
                    ColourCase{{{"TERM", "dumb"}}, TerminalColours::none}, ColourCase{{}, TerminalColours::none},
                    ColourCase{{{"TERM", "no-such-terminal"}}, TerminalColours::indexed240}));  // chafa's guess

struct FormatCase {
    ProtocolHints environment;
    std::string replies;  // as the terminal sent them
    TerminalFormat format;
};

class Format : public testing::TestWithParam<FormatCase> {};

TEST_P(Format, IsConfirmedByTheTerminal) {
    EXPECT_EQ(chooseFormat(GetParam().environment, host::terminal::parseAnswers(GetParam().replies)),
              GetParam().format);
}

const std::string kittyOk = "\x1b_Gi=31;OK\x1b\\";
const std::string xtermVt340 = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
const std::string xtermVt420 = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
const std::string tmuxReply = "\x1b[?1;2c";

INSTANTIATE_TEST_SUITE_P(
    Answers, Format,
    testing::Values(
        FormatCase{{}, tmuxReply, TerminalFormat::symbols}, FormatCase{{}, xtermVt420, TerminalFormat::symbols},
        FormatCase{{}, xtermVt340, TerminalFormat::sixels},  // xterm -ti vt340: TERM says nothing
        FormatCase{{.sixels = true}, xtermVt340, TerminalFormat::sixels},
        FormatCase{{.sixels = true}, xtermVt420, TerminalFormat::symbols},
        FormatCase{{.kitty = true}, kittyOk + xtermVt420, TerminalFormat::kitty},
        FormatCase{{}, kittyOk + xtermVt420, TerminalFormat::kitty},
        FormatCase{{.kitty = true}, tmuxReply, TerminalFormat::symbols},  // kitty's variables inside tmux
        FormatCase{{.kitty = true}, "\x1b_Gi=31;ENOTSUPPORTED:x\x1b\\" + tmuxReply, TerminalFormat::symbols},
        FormatCase{{.iterm = true}, "\x1b[?62;4c", TerminalFormat::iterm},
        // A graphics reply that never ends hides neither the device
        // attributes after it nor confirms anything.
        FormatCase{{.kitty = true}, "\x1b_Gi=31;OK" + tmuxReply, TerminalFormat::symbols},
        FormatCase{{}, "\x1b_Gi=31;OK" + xtermVt340, TerminalFormat::sixels},
        // A terminal that answers nothing is taken at the environment's word.
        FormatCase{{.sixels = true}, "", TerminalFormat::sixels},
        FormatCase{{.kitty = true}, "", TerminalFormat::kitty}, FormatCase{{}, "", TerminalFormat::symbols}));

TEST(Answers, KeepWhatIsNoReply) {
    const auto answers = host::terminal::parseAnswers("q" + kittyOk + "\x03" + xtermVt340);
    EXPECT_TRUE(answers.answered);
    EXPECT_TRUE(answers.kitty);
    EXPECT_TRUE(answers.sixel);
    EXPECT_EQ(answers.other, "q\x03");
}

TEST(Answers, NeedTheWholeReply) {
    const auto answers = host::terminal::parseAnswers("\x1b[?63;4");
    EXPECT_FALSE(answers.answered);
    EXPECT_FALSE(answers.sixel);
}

TEST(Answers, AttributeFourOnlyAsAWholeNumber) {
    EXPECT_FALSE(host::terminal::parseAnswers("\x1b[?64;14;44c").sixel);
    EXPECT_TRUE(host::terminal::parseAnswers("\x1b[?4c").sixel);
}

// Inside tmux or GNU screen, what a query's string holds becomes the pane's
// or window's title: the graphics query is not sent there.
TEST(Multiplexer, IsFoundFromTheEnvironment) {
    const struct {
        std::map<std::string, std::string, std::less<>> environment;
        bool inside;
    } cases[] = {
        {{{"TERM", "tmux-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, true},
        {{{"TERM", "xterm-kitty"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, true},  // tmux's TERM changed by the user
        {{{"TERM", "screen.xterm-256color"}, {"STY", "1234.pts-0.host"}}, true},
        {{{"TERM", "screen-256color"}}, true},  // over ssh from a pane: only TERM tells
        {{{"TERM", "tmux"}}, true},
        {{{"TERM", "xterm-256color"}}, false},
        {{{"TERM", "xterm-kitty"}, {"KITTY_WINDOW_ID", "1"}}, false},
        {{}, false},
    };
    for (const auto& test : cases) {
        const Environment environment(test.environment);
        SCOPED_TRACE(environment.get("TERM"));
        EXPECT_EQ(insideMultiplexer(environment), test.inside);
    }
}

}  // namespace
}  // namespace picshow
