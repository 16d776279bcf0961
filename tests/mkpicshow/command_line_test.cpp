// mkpicshow's command line: the option table as a table of cases, help and
// version, the usage errors' words and status.
#include "tests/mkpicshow/mkpicshow_support.h"

#include <gtest/gtest.h>

namespace {

struct LineCase {
    const char* name;
    std::vector<std::string> args;  // "IN" and "OUT" stand for a picture and an output in a fresh folder
    int status;
    const char* out;  // in the standard output ("" for none)
    const char* err;  // in the standard error ("" for none)
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, AnswersAsTheTableSays) {
    const LineCase& c = GetParam();
    mktest::TempDir dir;
    mktest::writePpm(dir / "in.ppm", mktest::makeImage(40, 30, [](unsigned x, unsigned y) {
                         return (x + y) % 2 ? 0xFFFFFFu : 0xFF0000u;
                     }));
    // "DIR/" at the start of a word (or after "=" or ":") is the fresh folder.
    auto inDir = [&](std::string a) {
        for (const std::string mark : {"DIR/", "=DIR/", ":DIR/"})
            if (const auto at = a.find(mark); at != std::string::npos && (mark[0] != 'D' || at == 0))
                a.replace(at + (mark[0] == 'D' ? 0 : 1), 4, dir.path().string() + "/");
        return a;
    };
    std::vector<std::string> args;
    for (const std::string& a : c.args)
        args.push_back(a == "IN" ? (dir / "in.ppm").string() : a == "OUT" ? (dir / "OUT.EXE").string() : inDir(a));
    const auto run = mktest::runMkpicshow(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    if (c.status == 2) {
        EXPECT_EQ(run.err.rfind("mkpicshow: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("\nTry 'mkpicshow --help'.\n"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "OUT.EXE"));
    }
    if (c.status == 0 && std::find(c.args.begin(), c.args.end(), "OUT") != c.args.end()) {
        EXPECT_TRUE(std::filesystem::exists(dir / "OUT.EXE"));
    }
}

const char usage[] = "Usage: mkpicshow [OPTION]... INPUT OUTPUT";
const char tryHelp[] = "Try 'mkpicshow --help'.";

INSTANTIATE_TEST_SUITE_P(
    Mkpicshow, CommandLine,
    ::testing::Values(
        LineCase{"help", {"--help"}, 0, usage, ""}, LineCase{"helpShort", {"-h"}, 0, usage, ""},
        LineCase{"helpAmongOthers", {"--for=ega", "-h", "IN"}, 0, usage, ""},
        LineCase{"version", {"--version"}, 0, "mkpicshow (QIRA Music System) ", ""},
        LineCase{"valueAfterEquals", {"--for=ega", "IN", "OUT"}, 0, "", ""},
        LineCase{"valueAsNextArgument", {"--for", "ega", "IN", "OUT"}, 0, "", ""},
        LineCase{"optionsAfterArguments", {"IN", "OUT", "--bits", "4"}, 0, "", ""},
        LineCase{"abbreviated", {"--verb", "IN", "OUT"}, 0, "OUT.EXE: 40x30", ""},
        LineCase{"verboseShort", {"-v", "IN", "OUT"}, 0, "OUT.EXE: ", ""},
        // The red and white picture keeps its colours on the VGA; one bit
        // makes it black and white.
        LineCase{"tellsColoursKept", {"-v", "--for=vga", "IN", "OUT"}, 0, ", colours kept;", ""},
        LineCase{"tellsColoursReduced", {"-v", "--for=cga", "IN", "OUT"}, 0, ", colours reduced;", ""},
        LineCase{"backgroundName", {"--background=navy", "IN", "OUT"}, 0, "", ""},
        LineCase{"backgroundHex", {"--background", "#12AB9f", "IN", "OUT"}, 0, "", ""},
        LineCase{"placeTopLeft", {"-v", "--place=top-left", "--for=vga", "IN", "OUT"}, 0, " 40x30 at 0,0,", ""},
        LineCase{"placeCenter", {"-v", "--place=center", "--for=vga", "IN", "OUT"}, 0, " 40x30 at 300,225,", ""},
        LineCase{"endOfOptions", {"--", "IN", "OUT"}, 0, "", ""},
        LineCase{"unknownLong", {"--colour=red", "IN", "OUT"}, 2, "", "mkpicshow: unknown option '--colour'\n"},
        LineCase{"unknownShort", {"-x", "IN", "OUT"}, 2, "", "mkpicshow: unknown option '-x'\n"},
        LineCase{"missingValue", {"IN", "OUT", "--for"}, 2, "", "mkpicshow: option '--for' needs a value\n"},
        LineCase{"valueOnAFlag", {"--verbose=yes", "IN", "OUT"}, 2, "", "option '--verbose' takes no value"},
        LineCase{"ambiguous",
                 {"--d", "IN", "OUT"},
                 2,
                 "",
                 "mkpicshow: option '--d' is ambiguous; it could be --dither, --dump\n"},
        LineCase{"ambiguousWithValue",
                 {"--prev=vga:x.png", "IN", "OUT"},
                 2,
                 "",
                 "option '--prev' is ambiguous; it could be --preview, --preview-pixels\n"},
        LineCase{"abbreviationOfAnExactName", {"--dither", "IN", "OUT"}, 0, "", ""},
        LineCase{"ditherOrdered", {"--dither=ordered", "--for=ega", "IN", "OUT"}, 0, "", ""},
        LineCase{"ditherDiffusion", {"--dither=diffusion", "--for=cga", "IN", "OUT"}, 0, "", ""},
        LineCase{"badDither", {"--dither=yes", "IN", "OUT"}, 2, "", "--dither takes diffusion or ordered, not 'yes'"},
        LineCase{"bitsTheAdapterCannotShow",
                 {"--for=cga", "--bits=8", "IN", "OUT"},
                 2,
                 "",
                 "--for=cga takes pictures of 1 bit, not 8 bits\n"},
        LineCase{"oneBitOnTheVga",
                 {"--bits=1", "--for=vga", "IN", "OUT"},
                 2,
                 "",
                 "--for=vga takes pictures of 2 to 4 or 8 bits, not 1 bit\n"},
        LineCase{"unknownPreviewMachine",
                 {"--preview=pdp11:x.png", "IN", "OUT"},
                 2,
                 "",
                 "--preview takes a machine of all, svga, vga, ega, "},
        LineCase{"previewsWithoutOutput", {"--preview=ega:DIR/e.png", "IN"}, 0, "", ""},
        LineCase{"dumpWithoutOutput", {"--dump=DIR/d.ppm", "IN"}, 0, "", ""},
        LineCase{"resizeWithoutAMode",
                 {"--resize=fit", "IN", "OUT"},
                 0,
                 "",
                 "warning: --resize applies to a picture fitted to a mode"},
        LineCase{"placeWithoutAMode", {"--place=top-left", "IN", "OUT"}, 0, "", "warning: --place applies to"},
        LineCase{"resizeWithAMode", {"--resize=fit", "--for=ega", "IN", "OUT"}, 0, "", ""},
        LineCase{"standardOutputSaysWhichProgram",
                 {"IN", "-"},
                 0,
                 "",
                 "mkpicshow: writing the Linux program (picshow with the picture; --target=dos for the DOS one) to "
                 "the standard output\n"},
        LineCase{"standardOutputForDos", {"--target=dos", "IN", "-"}, 0, "", ""},
        LineCase{
            "badAdapter", {"--for=mda", "IN", "OUT"}, 2, "", "--for takes vga, svga, ega, cga or hercules, not 'mda'"},
        LineCase{"badBits", {"--bits=5", "IN", "OUT"}, 2, "", "--bits takes 1, 2, 3, 4 or 8"},
        LineCase{"badResize", {"--resize=huge", "IN", "OUT"}, 2, "", "--resize takes shrink, fit or none"},
        LineCase{"badPlace", {"--place=middle", "IN", "OUT"}, 2, "", "--place takes centre or top-left"},
        LineCase{"badTarget", {"--target=amiga", "IN", "OUT"}, 2, "", "--target takes dos or linux"},
        LineCase{"badColour",
                 {"--background=notacolour", "IN", "OUT"},
                 2,
                 "",
                 "--background takes a colour name or #RRGGBB"},
        LineCase{"badHexColour", {"--background=#12345G", "IN", "OUT"}, 2, "", "--background takes"},
        LineCase{"badPreview", {"--preview=vga", "IN", "OUT"}, 2, "", "--preview takes MACHINE:PNG or all:PREFIX"},
        LineCase{"oneArgument", {"IN"}, 2, "", "give one INPUT and one OUTPUT"},
        LineCase{"noOutputForTheProgram", {"-v", "IN"}, 2, "", "give one INPUT and one OUTPUT"},
        LineCase{"threeArguments", {"IN", "OUT", "IN"}, 2, "", "give one INPUT and one OUTPUT"},
        LineCase{"twoStandardOutputs", {"--dump=-", "IN", "-"}, 2, "", "only one of the files written"},
        LineCase{"nothing", {}, 2, "", tryHelp}),
    [](const auto& info) { return std::string(info.param.name); });

// --help names every adapter and every machine a preview can use, and the
// defaults, found beside the program.
TEST(Mkpicshow, HelpListsEveryName) {
    const auto run = mktest::runMkpicshow({"--help"});
    ASSERT_EQ(run.status, 0);
    for (const char* name : {"vga", "svga", "ega", "cga", "hercules"})
        EXPECT_NE(run.out.find(std::string("  ") + name + " "), std::string::npos) << name;
    for (const char* name :
         {" vga", " ega", " cga", " hercules", " mda", " paradise", " ati", " trident", " tseng", " oak"})
        EXPECT_NE(run.out.find(name), std::string::npos) << name;
    EXPECT_NE(run.out.find("svga is the\n                      tseng chip"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("share/qira/PICSHOW.STB"), std::string::npos);
    EXPECT_NE(run.out.find("/picshow\n"), std::string::npos);
    EXPECT_NE(run.out.find("--background=COLOUR"), std::string::npos);
    EXPECT_NE(run.out.find("--place=WHERE"), std::string::npos);
    EXPECT_NE(run.out.find("--preview-pixels"), std::string::npos);
    EXPECT_NE(run.out.find("2 the command line makes no sense"), std::string::npos);
    // Every line fits an 80-column terminal, but for the default paths,
    // which are where the program lies.
    std::size_t start = 0;
    for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = run.out.substr(start, end - start);
        if (line.find('/') == std::string::npos) {
            EXPECT_LE(line.size(), 79u) << line;
        }
    }
}

}  // namespace
