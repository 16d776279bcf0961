// qiracmd's own command line as a table of cases.
#include <gtest/gtest.h>

#include <vector>

#include "tools/qiracmd/qiracmd_options.h"

namespace {

using Action = qiracmd::Invocation::Action;

// Runs argument lists through parseArguments and compares the resulting action and text with a
// table, then checks the usage text separately. The program name is inserted before the pointers
// are taken, since a later insert would move the strings they point into. The closing null stays
// out of the count, as in main's argv.
qiracmd::Invocation parse(std::vector<std::string> words) {
    words.insert(words.begin(), "qiracmd");
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return qiracmd::parseArguments(int(words.size()), argv.data());
}

// An abbreviated long option is accepted (--ver gives version), and -hx gives help with no
// complaint about the x.
TEST(Options, Table) {
    const struct {
        std::vector<std::string> words;
        Action action;
        const char* text;  // the command, or the message of a usage error
    } cases[] = {
        {{"/c", "copy", "README", "C:\\QIRAPLAY", ">nul"}, Action::run, "copy README C:\\QIRAPLAY >nul"},
        {{"/C", "SAMPLES.EXE", "C:\\QIRAPLAY\\"}, Action::run, "SAMPLES.EXE C:\\QIRAPLAY\\"},
        {{"/c"}, Action::run, ""},
        // Options end at /c: what follows is the command's, dashes included.
        {{"/c", "tool", "--help", "-h"}, Action::run, "tool --help -h"},
        {{"--", "/c", "copy", "A", "B"}, Action::run, "copy A B"},
        {{"-h"}, Action::help, ""},
        {{"--help", "/c", "copy"}, Action::help, ""},
        {{"--version"}, Action::version, ""},
        {{"--ver"}, Action::version, ""},
        {{}, Action::usageError, "missing /c and the command to run"},
        {{"copy", "A", "B"}, Action::usageError, "expected /c before the command, not 'copy'"},
        {{"-x", "/c", "copy"}, Action::usageError, "unknown option '-x'"},
        {{"--frobnicate"}, Action::usageError, "unknown option '--frobnicate'"},
        {{"--help=yes"}, Action::usageError, "option '--help' takes no value"},
        {{"-hx"}, Action::help, ""},
    };
    for (const auto& test : cases) {
        std::string shown;
        for (const auto& word : test.words) shown += word + " ";
        SCOPED_TRACE(shown);
        const auto invocation = parse(test.words);
        EXPECT_EQ(invocation.action, test.action);
        // Only a usage error is judged by its message; the help and version rows expect an empty
        // command.
        EXPECT_EQ(test.action == Action::usageError ? invocation.message : invocation.command, test.text);
    }
}

TEST(Options, HelpNamesTheProgramAndNoPath) {
    const std::string text = qiracmd::usageText();
    // Starting at 0, rfind can match only at index 0, which makes this a prefix test.
    EXPECT_EQ(text.rfind("Usage: qiracmd ", 0), 0u);
    EXPECT_EQ(text.find('/' + std::string("work")), std::string::npos);
    EXPECT_NE(text.find("125"), std::string::npos);
}

}  // namespace
