#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "installer/installer.h"
#include "tests/installer/scripted_machine.h"

namespace {

class Directory : public ::testing::Test, public MachineFixture {};

TEST_F(Directory, NormalisingMakesTheRootAndCutsOneBackslash) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "\\"},
        {"\\", "\\"},
        {"\\\\", "\\"},
        {"\\QIRAPLAY", "\\QIRAPLAY"},
        {"\\QIRAPLAY\\", "\\QIRAPLAY"},
        {"\\A\\\\", "\\A\\"},
        {"GAMES", "GAMES"},
        {"GAMES\\", "GAMES"},
    };
    for (const auto& [typed, normalised] : cases) {
        char text[directoryRoom];
        std::strcpy(text, typed);
        normaliseDirectory(text);
        EXPECT_STREQ(text, normalised) << typed;
    }
}

TEST_F(Directory, PathFormsGiveTheProgramAndTheCopyForm) {
    struct Case {
        std::string destDir, programForm, copyForm;
    };
    const std::string fifty = "\\" + std::string(49, 'L');
    const Case cases[] = {
        {"\\QIRAPLAY", "\\QIRAPLAY\\", "\\QIRAPLAY"},
        {"\\", "\\", "\\"},
        {"GAMES", "GAMES\\", "GAMES"},
        {"\\A\\", "\\A\\", "\\A"},
        {fifty, fifty + "\\", fifty},
    };
    for (const auto& c : cases) {
        char destDir[directoryRoom + 8];
        char copyDir[directoryRoom + 8];
        std::memset(destDir, '#', sizeof destDir);
        std::memset(copyDir, '#', sizeof copyDir);
        std::strcpy(destDir, c.destDir.c_str());
        m.current = 3;
        m.events.clear();
        makePathForms(destDir, copyDir, 0);
        EXPECT_EQ(std::string(destDir), c.programForm);
        EXPECT_EQ(std::string(copyDir), c.copyForm);
        EXPECT_EQ(m.events, std::vector<std::string>{"select A"});
        EXPECT_EQ(destDir[directoryRoom], '#');
        EXPECT_EQ(copyDir[directoryRoom], '#');
    }
}

TEST_F(Directory, CreationMakesOneLevelOnTheChosenDrive) {
    struct Case {
        const char* destDir;
        bool created;
        std::vector<std::string> events;
    };
    m.existing = {"D:\\OLD", "D:\\WORK"};
    m.directory[4] = "\\WORK";
    const Case cases[] = {
        {"\\", true, {}},
        {"\\QIRAPLAY", true, {"select D", "mkdir D:\\QIRAPLAY"}},
        {"\\OLD", false, {"select D", "mkdir D:\\OLD"}},
        {"\\NONE\\SUB", false, {"select D", "mkdir D:\\NONE\\SUB"}},
        {"\\OLD\\SUB", true, {"select D", "mkdir D:\\OLD\\SUB"}},
        {"GAMES", true, {"select D", "mkdir D:\\WORK\\GAMES"}},
    };
    for (const auto& c : cases) {
        m.current = 0;
        m.events.clear();
        EXPECT_EQ(createDestination('D', c.destDir), c.created) << c.destDir;
        EXPECT_EQ(m.events, c.events) << c.destDir;
        // After a failure too, the chosen drive stays current.
        EXPECT_EQ(m.current, c.events.empty() ? 0 : 3) << c.destDir;
    }
}

TEST_F(Directory, NamesDosRefusesAreNeverMade) {
    // The platform's own directory call would take these; they must not
    // reach it, for the name goes on into the install command lines. A
    // device name, in any component and with any extension, would have DOS
    // copy the README to the device.
    const char* refused[] = {"\\A>B",     "\\X|Y",     "\\A<B",      "\\A\"B",    "\\A*",  "\\A?",      "\\A+B",
                             "\\A,B",     "\\A;B",     "\\A=B",      "\\A[B]",    "\\A/B", "\\A:B",     "\\A B",
                             "\\A\tB",    "\\A\x7f",   "\\NUL",      "\\CON",     "\\AUX", "\\prn.txt", "NUL",
                             "\\A\\COM1", "\\LPT3\\B", "\\CLOCK$.X", "\\COM4.DIR"};
    for (const char* name : refused) {
        m.events.clear();
        EXPECT_FALSE(directoryNameAllowed(name)) << name;
        EXPECT_FALSE(createDestination('C', name)) << name;
        EXPECT_EQ(m.events, std::vector<std::string>{"select C"}) << name;
    }
    const char* allowed[] = {"\\QIRAPLAY", "GAMES",    "\\A\\B", "\\A_B-C", "\\$#!(1)", "\\A.B",
                             "\\NULL",     "\\CONFIG", "\\COM5", "\\LPT",   "\\XNUL"};
    for (const char* name : allowed) EXPECT_TRUE(directoryNameAllowed(name)) << name;
}

TEST_F(Directory, EnteringSelectsTheDriveThenChangesDirectory) {
    m.existing = {"C:\\QIRAPLAY"};
    m.current = 0;
    enterDestination('C', "\\QIRAPLAY");
    EXPECT_EQ(m.events, (std::vector<std::string>{"select C", "chdir C:\\QIRAPLAY"}));
    EXPECT_EQ(m.directory[3], "\\QIRAPLAY");
    EXPECT_EQ(m.current, 2);
}

}  // namespace
