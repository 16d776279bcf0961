// Host options and the DOS command tail built from the rest.
#include "frontends/picshow_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace picshow {
namespace {

const std::vector<std::string_view> machines{"vga", "ega", "cga", "tseng"};

// The files that exist for these tests: a picture, one named like a DOS
// switch, and one with a blank in its name.
bool testFile(const std::string& path) { return path == "PIC.EXE" || path == "/OAK" || path == "my pic"; }
const std::string longWord(200, 'x');

struct OptionCase {
    std::vector<std::string_view> args;
    std::string tail;
    std::string machine = "auto";
    DisplayKind display = DisplayKind::automatic;
    std::string png = "";
    std::vector<std::string> pictures = {};
};

void PrintTo(const OptionCase& c, std::ostream* os) {
    for (std::string_view arg : c.args) *os << '"' << arg << "\" ";
}

class CommandLine : public testing::TestWithParam<OptionCase> {};

TEST_P(CommandLine, SplitsHostOptionsFromTheTail) {
    const OptionCase& c = GetParam();
    const ParsedOptions parsed = parseOptions(c.args, machines, testFile);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.commandTail, c.tail);
    EXPECT_EQ(parsed.options.machine, c.machine);
    EXPECT_EQ(parsed.options.display, c.display);
    EXPECT_EQ(parsed.options.pngPath, c.png);
    EXPECT_EQ(parsed.options.pictures, c.pictures);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(
        OptionCase{{}, ""}, OptionCase{{"/FAD"}, " /FAD"}, OptionCase{{"/W05", "/KEY"}, " /W05 /KEY"},
        OptionCase{{"?"}, " ?"}, OptionCase{{"--machine=ega", "/FAD"}, " /FAD", "ega"},
        OptionCase{{"--display=png:out.png", "/VGA"}, " /VGA", "auto", DisplayKind::png, "out.png"},
        OptionCase{{"--display=png:a:b.png"}, "", "auto", DisplayKind::png, "a:b.png"},
        OptionCase{{"--display=none"}, "", "auto", DisplayKind::none},
        OptionCase{{"--display=window"}, "", "auto", DisplayKind::window},
        OptionCase{{"--display=terminal"}, "", "auto", DisplayKind::terminal},
        OptionCase{{"--display=auto"}, "", "auto", DisplayKind::automatic},
        OptionCase{{"--picture=x.exe", "--machine=cga"}, "", "cga", DisplayKind::automatic, "", {"x.exe"}},
        // A lone "--" ends the host options; what follows is the tail, "--" forms included.
        OptionCase{{"--", "--machine=ega"}, " --machine=ega"},
        OptionCase{{"--machine=ega", "--", "/CGA", "--display=none"}, " /CGA --display=none", "ega"},
        // Only leading arguments are host options.
        OptionCase{{"/DIS", "--machine=ega"}, " /DIS --machine=ega"},
        // Arguments keep their own blanks; the tail joins them with one.
        OptionCase{{"a b", "", "c"}, " a b  c"}, OptionCase{{"--machine=ega", "--machine=cga"}, "", "cga"},
        // A value follows its option after "=" or as the next argument.
        OptionCase{{"--machine", "ega", "/FAD"}, " /FAD", "ega"},
        OptionCase{{"--display", "png:o.png"}, "", "auto", DisplayKind::png, "o.png"},
        OptionCase{{"--picture", "p.exe", "/DIS"}, " /DIS", "auto", DisplayKind::automatic, "", {"p.exe"}},
        // A DOS switch ends the options, whatever follows it.
        OptionCase{{"/W05", "-h"}, " /W05 -h"}, OptionCase{{"?", "--help"}, " ? --help"},
        // A unique beginning of an option's name will do, as getopt_long has it.
        OptionCase{{"--mach=ega"}, "", "ega"},
        // Machine names in any case; mkpicshow's adapter names.
        OptionCase{{"--machine=VGA"}, "", "vga"}, OptionCase{{"--machine=svga"}, "", "tseng"},
        OptionCase{{"--machine=SVGA"}, "", "tseng"}, OptionCase{{"--machine=Auto"}, "", "auto"},
        // An existing file is a picture, wherever it stands after the options.
        OptionCase{{"PIC.EXE"}, "", "auto", DisplayKind::automatic, "", {"PIC.EXE"}},
        OptionCase{{"/FAD", "PIC.EXE", "/OAK"}, " /FAD", "auto", DisplayKind::automatic, "", {"PIC.EXE", "/OAK"}},
        OptionCase{{"my pic", "PIC.EXE"}, "", "auto", DisplayKind::automatic, "", {"my pic", "PIC.EXE"}},
        // A name of a DOS program is a picture even when no such file exists.
        OptionCase{{"GONE.exe", "/KEY"}, " /KEY", "auto", DisplayKind::automatic, "", {"GONE.exe"}},
        // After a lone "--" every argument goes to DOS.
        OptionCase{
            {"PIC.EXE", "--", "/W05", "PIC.EXE"}, " /W05 PIC.EXE", "auto", DisplayKind::automatic, "", {"PIC.EXE"}},
        OptionCase{{"--", "/OAK"}, " /OAK"},
        // The DOS command line leaves the pictures out, so many fit.
        OptionCase{{"--picture=a.exe", "PIC.EXE"}, "", "auto", DisplayKind::automatic, "", {"a.exe", "PIC.EXE"}},
        // A thumbnail: the picture and the PNG file, whatever their names.
        OptionCase{{"--thumbnail=256", "x", "out.png"}, "", "auto", DisplayKind::png, "out.png", {"x"}},
        OptionCase{{"--display=png:-"}, "", "auto", DisplayKind::png, "-"}));

struct TerminalCase {
    std::vector<std::string_view> args;
    TerminalFormat format;
    TerminalColours colours;
};

class TerminalOptions : public testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalOptions, NameTheProtocolAndColoursAsChafaDoes) {
    const ParsedOptions parsed = parseOptions(GetParam().args, machines);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.format, GetParam().format);
    EXPECT_EQ(parsed.options.colours, GetParam().colours);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalOptions,
    testing::Values(TerminalCase{{}, TerminalFormat::automatic, TerminalColours::automatic},
                    TerminalCase{{"--format=symbols"}, TerminalFormat::symbols, TerminalColours::automatic},
                    TerminalCase{{"--format=sixels"}, TerminalFormat::sixels, TerminalColours::automatic},
                    TerminalCase{{"--format", "kitty"}, TerminalFormat::kitty, TerminalColours::automatic},
                    TerminalCase{{"--format=iterm"}, TerminalFormat::iterm, TerminalColours::automatic},
                    TerminalCase{{"--colors=full"}, TerminalFormat::automatic, TerminalColours::full},
                    TerminalCase{{"--colors", "256"}, TerminalFormat::automatic, TerminalColours::indexed256},
                    TerminalCase{{"--colors=240"}, TerminalFormat::automatic, TerminalColours::indexed240},
                    TerminalCase{{"--colors=16"}, TerminalFormat::automatic, TerminalColours::indexed16},
                    TerminalCase{{"--colors=16/8"}, TerminalFormat::automatic, TerminalColours::indexed16_8},
                    TerminalCase{{"--colors=8"}, TerminalFormat::automatic, TerminalColours::indexed8},
                    TerminalCase{{"--colors=2"}, TerminalFormat::automatic, TerminalColours::two},
                    TerminalCase{
                        {"--colors=none", "--format=auto"}, TerminalFormat::automatic, TerminalColours::none}));

struct RequestCase {
    std::vector<std::string_view> args;
    bool help;
    bool version;
};

class Requests : public testing::TestWithParam<RequestCase> {};

TEST_P(Requests, AreHostOptions) {
    const ParsedOptions parsed = parseOptions(GetParam().args, machines);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.help, GetParam().help);
    EXPECT_EQ(parsed.options.version, GetParam().version);
}

INSTANTIATE_TEST_SUITE_P(Cases, Requests,
                         testing::Values(RequestCase{{"-h"}, true, false}, RequestCase{{"--help"}, true, false},
                                         RequestCase{{"--version"}, false, true},
                                         RequestCase{{"--machine=ega", "-h", "/VER"}, true, false},
                                         RequestCase{{"/VER"}, false, false}));

struct ErrorCase {
    std::vector<std::string_view> args;
    std::string mentions;
};

class BadCommandLine : public testing::TestWithParam<ErrorCase> {};

TEST_P(BadCommandLine, IsRefusedWithAReason) {
    const ParsedOptions parsed = parseOptions(GetParam().args, machines);
    EXPECT_NE(parsed.error.find(GetParam().mentions), std::string::npos) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    testing::Values(
        ErrorCase{{"--bogus"}, "--bogus"}, ErrorCase{{"--help=yes"}, "'--help' takes no value"},
        ErrorCase{{"-x"}, "'-x'"}, ErrorCase{{"-x"}, "DOS switches begin with /"},
        ErrorCase{{"--vers=1"}, "'--version' takes no value"},  // named in full
        ErrorCase{{"--mach"}, "'--machine' needs a value"}, ErrorCase{{"--display"}, "'--display' needs a value"},
        ErrorCase{{"--format=sixel"}, "symbols, sixels, kitty, iterm"}, ErrorCase{{"--colors=24bit"}, "full, 256"},
        ErrorCase{{"--colors"}, "needs a value"},
        ErrorCase{{"--machine=pcjr"}, "vga, ega, cga"},  // the names are listed
        ErrorCase{{"--machine=pcjr"}, "svga (tseng)"},   // and the aliases
        ErrorCase{{"--thumbnail=0", "a", "b"}, "1 to 4096"}, ErrorCase{{"--thumbnail=12x", "a", "b"}, "1 to 4096"},
        ErrorCase{{"--thumbnail=99999999999", "a", "b"}, "1 to 4096"},
        ErrorCase{{"--thumbnail=1\x1b[2J", "a", "b"}, "not '1\\033[2J'"},  // escaped
        ErrorCase{{"--thumbnail=256", "a"}, "IN OUT.png"}, ErrorCase{{"--thumbnail=256", "a", "b", "c"}, "IN OUT.png"},
        ErrorCase{{"--machine"}, "needs a value"}, ErrorCase{{"--picture="}, "--picture"},
        ErrorCase{{"--display=png:"}, "png:PATH"}, ErrorCase{{"--display=sixel"}, "sixel"},
        ErrorCase{{"--keys=enter,bogus"}, "bogus"}, ErrorCase{{"--keys=a,,b"}, "comma"}, ErrorCase{{longWord}, "126"}));

TEST(CommandLine, TailOfExactlyTheDosLimitIsAccepted) {
    const std::string word(maxCommandTail - 1, 'x');
    const std::vector<std::string_view> args{word};
    const ParsedOptions parsed = parseOptions(args, machines);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.commandTail.size(), maxCommandTail);
}

TEST(CommandLine, HelpIsAHostOption) {
    const std::vector<std::string_view> args{"--help", "/VER"};
    const ParsedOptions parsed = parseOptions(args, machines);
    EXPECT_TRUE(parsed.options.help);
    EXPECT_EQ(parsed.options.commandTail, " /VER");
}

}  // namespace
}  // namespace picshow
