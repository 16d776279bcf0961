// MODULE.STB's unpacker on the host, over a drive in memory: what a whole
// module writes, and that a cut, damaged, hostile or too-large one writes
// nothing and says why.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/dos-module/memory_drive.h"
#include "dos/module/unpack.h"
#include "tests/common/zip_builder.h"

namespace {

using memorydrive::drive;
using unpack::Fault;

std::string demoModule(const std::string& name) {
    std::ifstream in(std::string(QIRA_DEMO_DISK) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A program in front of the archive that holds the end record's signature
// in its code, as the real self-extractor does.
const std::string programInFront = "MZ" + std::string(300, '\x90') + "PK\x05\x06" + std::string(100, '\x90');

class Unpack : public ::testing::Test {
protected:
    void SetUp() override { drive() = memorydrive::Drive{}; }

    Fault unpackInto(const std::string& module, const char* destination = "C:\\DEST\\") {
        drive().archive = module;
        return unpack::unpackArchive(destination);
    }
    static std::string message(Fault fault) {
        char text[160];
        unpack::describe(fault, text, int16_t(sizeof text));
        return text;
    }
    static std::vector<std::string> written() {
        std::vector<std::string> names;
        for (const auto& [name, data] : drive().files) names.push_back(name);
        for (const auto& name : drive().directories) names.push_back(name + "\\");
        return names;
    }
};

TEST_F(Unpack, WritesEveryEntryUnderItsOwnName) {
    const auto archive = zipbuilder::build({{"SUB/", ""}, {"SUB/ONE.TXT", "one"}, {"TWO.TXT", "two"}});
    drive().files["C:\\DEST\\TWO.TXT"] = "an older two";
    EXPECT_EQ(unpackInto(programInFront + archive), Fault::none);
    EXPECT_EQ(drive().files,
              (std::map<std::string, std::string>{{"C:\\DEST\\SUB\\ONE.TXT", "one"}, {"C:\\DEST\\TWO.TXT", "two"}}));
    EXPECT_EQ(drive().directories, std::set<std::string>{"C:\\DEST\\SUB"});
    EXPECT_EQ(drive().extracted, (std::vector<std::string>{"SUB\\ONE.TXT", "TWO.TXT"}));

    EXPECT_EQ(unpackInto(demoModule("SAMPLES.EXE")), Fault::none);
    EXPECT_EQ(drive().files.count("C:\\DEST\\BLUES.SNG"), 1u);
}

TEST_F(Unpack, EveryCutOfAModuleWritesNothing) {
    const std::string module = programInFront + zipbuilder::build({{"A.TXT", "alpha"}, {"B.TXT", "beta"}});
    for (std::size_t size = 0; size < module.size(); ++size) {
        SCOPED_TRACE(size);
        drive() = memorydrive::Drive{};
        EXPECT_NE(unpackInto(module.substr(0, size)), Fault::none);
        EXPECT_TRUE(written().empty());
    }
    const std::string samples = demoModule("SAMPLES.EXE");
    drive() = memorydrive::Drive{};
    const Fault fault = unpackInto(samples.substr(0, 3000));
    EXPECT_EQ(message(fault), "damaged archive: cut short");
}

TEST_F(Unpack, RefusesDamagedHostileAndTooLargeModules) {
    std::string corrupted = zipbuilder::build({{"A.TXT", "alpha"}, {"B.TXT", "beta"}});
    corrupted[corrupted.find("beta")] = 'B';
    std::vector<zipbuilder::Entry> entries;
    for (int i = 0; i <= unpack::mostEntries; ++i) entries.push_back({"F" + std::to_string(i) + ".TXT", "f"});
    const struct {
        const char* name;
        std::string module;
        uint32_t freeBytes;
        const char* message;
    } cases[] = {
        {"a byte of data changed", corrupted, 1u << 20, "damaged archive: CRC error in B.TXT"},
        {"no entries", zipbuilder::build({}), 1u << 20, "damaged archive: no entries"},
        {"a compressed entry", zipbuilder::build({{"A.TXT", std::string(100, 'a'), true}}), 1u << 20,
         "A.TXT is compressed or encrypted; modules store their files"},
        {"a parent directory", zipbuilder::build({{"GOOD.TXT", "g"}, {"../EVIL.TXT", "e"}}), 1u << 20,
         "unsafe entry: ..\\EVIL.TXT"},
        {"a drive letter", zipbuilder::build({{"C:EVIL.TXT", "e"}}), 1u << 20, "unsafe entry: C:EVIL.TXT"},
        {"an absolute name", zipbuilder::build({{"\\EVIL.TXT", "e"}}), 1u << 20, "unsafe entry: \\EVIL.TXT"},
        {"an empty component", zipbuilder::build({{"SUB/", ""}, {"SUB//B.TXT", "b"}}), 1u << 20,
         "unsafe entry: SUB\\\\B.TXT"},
        {"sizes that disagree", zipbuilder::build({{"A.TXT", "alpha", false, 4000}}), 1u << 20,
         "damaged archive: bad entry A.TXT"},
        {"more entries than a module may hold", zipbuilder::build(entries), 1u << 20, "more than 512 entries"},
        {"larger than the free space", zipbuilder::build({{"A.TXT", std::string(600, 'a')}, {"B.TXT", "b"}}), 1000,
         "insufficient disk space: the module needs 1536 bytes, the drive has 1000 free"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        drive() = memorydrive::Drive{};
        drive().freeBytes = test.freeBytes;
        EXPECT_EQ(message(unpackInto(test.module)), test.message);
        EXPECT_TRUE(written().empty());
    }
}

TEST_F(Unpack, ADriveThatFillsWhileWritingKeepsNothing) {
    // The drive cannot tell its free space: DOS's short write is what stops
    // the unpacker, and what it wrote goes again.
    const auto module =
        zipbuilder::build({{"SUB/", ""}, {"SUB/A.TXT", std::string(700, 'a')}, {"B.TXT", std::string(700, 'b')}});
    drive().freeBytes = 1000;  // enough for A.TXT, not for both
    drive().knowsFreeSpace = false;
    EXPECT_EQ(message(unpackInto(module)), "insufficient disk space for B.TXT");
    EXPECT_TRUE(written().empty()) << "A.TXT and SUB removed again";
    EXPECT_EQ(drive().freeBytes, 1000u);
}

// B.TXT is written whole, but a directory of that name stands where it
// would go, on the drive or made by the module itself: nothing of the module
// is put in place, and the older A.TXT stays as it was.
TEST_F(Unpack, ANameThatCannotBeTakenUndoesTheWholeModule) {
    drive().directories.insert("C:\\DEST\\B.TXT");
    drive().files["C:\\DEST\\A.TXT"] = "an older alpha";
    EXPECT_EQ(message(unpackInto(zipbuilder::build({{"A.TXT", "alpha"}, {"B.TXT", "beta"}}))), "cannot write B.TXT");
    EXPECT_EQ(drive().files, (std::map<std::string, std::string>{{"C:\\DEST\\A.TXT", "an older alpha"}}))
        << "no temporary file left";
    EXPECT_EQ(drive().directories, std::set<std::string>{"C:\\DEST\\B.TXT"});

    drive() = memorydrive::Drive{};
    EXPECT_EQ(message(unpackInto(zipbuilder::build({{"A.TXT", "alpha"}, {"B/", ""}, {"B", "beta"}}))),
              "cannot write B");
    EXPECT_TRUE(written().empty());

    // A read-only older B.TXT, which DOS will not delete.
    drive() = memorydrive::Drive{};
    drive().files = {{"C:\\DEST\\A.TXT", "an older alpha"}, {"C:\\DEST\\B.TXT", "an older beta"}};
    drive().readOnly.insert("C:\\DEST\\B.TXT");
    const auto older = drive().files;
    EXPECT_EQ(message(unpackInto(zipbuilder::build({{"A.TXT", "alpha"}, {"B.TXT", "beta"}}))), "cannot write B.TXT");
    EXPECT_EQ(drive().files, older);
}

// A rename that fails once files are in place (the older B.TXT is open in
// another program under SHARE): they go again and the older files they
// replaced come back, also where the module names a file twice.
TEST_F(Unpack, ARenameThatFailsLateBringsTheOlderFilesBack) {
    const std::map<std::string, std::string> older{{"C:\\DEST\\A.TXT", "an older alpha"},
                                                   {"C:\\DEST\\B.TXT", "an older beta"}};
    for (const auto& entries : std::vector<std::vector<zipbuilder::Entry>>{
             {{"A.TXT", "alpha"}, {"B.TXT", "beta"}},
             {{"A.TXT", "alpha"}, {"A.TXT", "alpha again"}, {"B.TXT", "beta"}}}) {
        drive() = memorydrive::Drive{};
        drive().files = older;
        drive().locked.insert("C:\\DEST\\B.TXT");
        EXPECT_EQ(message(unpackInto(zipbuilder::build(entries))), "cannot write B.TXT");
        EXPECT_EQ(drive().files, older) << "no temporary file left";
    }
    // Without the failure, the last of a name is kept and nothing set aside stays.
    drive() = memorydrive::Drive{};
    drive().files = older;
    EXPECT_EQ(unpackInto(zipbuilder::build({{"A.TXT", "alpha"}, {"A.TXT", "alpha again"}, {"B.TXT", "beta"}})),
              Fault::none);
    EXPECT_EQ(drive().files,
              (std::map<std::string, std::string>{{"C:\\DEST\\A.TXT", "alpha again"}, {"C:\\DEST\\B.TXT", "beta"}}));
}

// Eleven folders deep under a long destination; and a name of 4,000
// characters, too long whatever it holds.
TEST_F(Unpack, PathsThatDoNotFitAreRefused) {
    std::string deepName;
    for (int level = 0; level < 11; ++level) deepName += "FOLDER" + std::to_string(10 + level) + "\\";
    deepName += "X.TXT";
    const std::string destination = "C:\\" + std::string(8, 'D') + "\\" + std::string(8, 'E') + "\\";
    EXPECT_EQ(message(unpackInto(zipbuilder::build({{deepName, "x"}}), destination.c_str())),
              "path too long for " + deepName);
    EXPECT_TRUE(written().empty());
    for (const char* part : {"N", "..\\"}) {
        std::string longName;
        while (longName.size() < 4000) longName += part;
        const std::string text = message(unpackInto(zipbuilder::build({{longName, "x"}})));
        EXPECT_EQ(text.rfind("path too long for ", 0), 0u) << text;
    }
}

}  // namespace

namespace {

// Names that DOS, reading C:\A\B\OUT\ and the name, takes for a way up, a
// device or another name: each module is refused whole, and the drive,
// which reads paths as DOS does, shows nothing written anywhere.
TEST_F(Unpack, RefusesEveryNameDosWouldNotKeep) {
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"...\\X1.TXT", "unsafe entry: ...\\X1.TXT"},
        {"....\\X2.TXT", "unsafe entry: ....\\X2.TXT"},
        {"SUB\\...\\X5.TXT", "unsafe entry: SUB\\...\\X5.TXT"},
        {".. \\X7.TXT", "unsafe entry: .. \\X7.TXT"},
        {" ..\\X8.TXT", "unsafe entry:  ..\\X8.TXT"},
        {"..  \\X9.TXT", "unsafe entry: ..  \\X9.TXT"},
        {".\\X.TXT", "unsafe entry: .\\X.TXT"},
        {"NUL", "unsafe entry: NUL"},
        {"Con.Txt", "unsafe entry: Con.Txt"},
        {"SUB\\CLOCK$\\X.TXT", "unsafe entry: SUB\\CLOCK$\\X.TXT"},
        {"~QM00001.$$$", "unsafe entry: ~QM00001.$$$"},
        {"SUB\\~qb00000.$$$", "unsafe entry: SUB\\~qb00000.$$$"},
        {"LONGNAME1.TXT", "not a DOS name: LONGNAME1.TXT"},
        {"LONGNAME2.TXT", "not a DOS name: LONGNAME2.TXT"},
        {"X.TEXT", "not a DOS name: X.TEXT"},
        {"X.", "not a DOS name: X."},
        {"X Y", "not a DOS name: X Y"},
        {"A.B.C", "not a DOS name: A.B.C"},
        {"CAF\xC3\x89.TXT", "not a DOS name: CAF\xC3\x89.TXT"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        drive() = memorydrive::Drive{};
        EXPECT_EQ(message(unpackInto(zipbuilder::build({{"SUB/", ""}, {test.name, "x", false, {}, {}, 0x800}}),
                                     "C:\\A\\B\\OUT\\")),
                  test.message);
        EXPECT_TRUE(written().empty());
    }
    // Plain names in either case are DOS names, flagged as UTF-8 or not.
    drive() = memorydrive::Drive{};
    EXPECT_EQ(
        unpackInto(zipbuilder::build({{"readme", "r", false, {}, {}, 0x800}, {"Sub/", ""}, {"Sub/A~1_$.b-x", "a"}})),
        Fault::none);
    EXPECT_EQ(written(), (std::vector<std::string>{"C:\\DEST\\README", "C:\\DEST\\SUB\\A~1_$.B-X", "C:\\DEST\\SUB\\"}));
}

}  // namespace
