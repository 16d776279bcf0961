// MODULE.STB's unpacker over host files (host/module): free space in
// clusters, weighed before anything is written and again before each entry;
// names that differ only in case taken for one file, as DOS takes them; no
// symbolic link followed; what a killed run left removed; a stop asked for
// at any point leaving the destination as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/module/module_files.h"
#include "tests/common/zip_builder.h"

namespace {

namespace fs = std::filesystem;
using unpack::Fault;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class Unpack : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("qiracmd-unpack-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fresh();
    }
    void TearDown() override {
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }
    void fresh() const {
        fs::remove_all(dest());
        fs::create_directories(dest());
    }
    fs::path dest() const { return root / "dest"; }

    // Unpacks the archive into dest as C:\DEST\; the fault in words.
    std::string unpack(const std::string& archive, const modulefiles::Hooks& hooks = {}) const {
        const fs::path module = root / "MODULE.EXE";
        std::ofstream(module, std::ios::binary) << archive;
        const Fault fault = modulefiles::unpackModule(module.string(), {"C:\\DEST\\", dest().string()}, hooks);
        char text[160];
        unpack::describe(fault, text, int16_t(sizeof text));
        return text;
    }
    std::vector<std::string> unpacked() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dest()))
            names.push_back(entry.path().lexically_relative(dest()).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
};

TEST_F(Unpack, WeighsTheModuleAndEachEntryAgainstTheFreeSpace) {
    const struct {
        const char* name;
        std::vector<uint32_t> free;  // what each query answers, the last one from then on
        uint32_t cluster;
        std::string fault;
        std::vector<std::string> left;
    } cases[] = {
        {"fits", {8}, 1, "unpacked", {"A.TXT", "B.TXT"}},
        {"one byte short", {7}, 1, "insufficient disk space: the module needs 8 bytes, the drive has 7 free", {}},
        {"each file takes a whole cluster",
         {1000},
         512,
         "insufficient disk space: the module needs 1024 bytes, the drive has 1000 free",
         {}},
        {"the drive fills while unpacking", {8, 8, 3}, 1, "insufficient disk space for B.TXT", {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        fresh();
        std::size_t queries = 0;
        modulefiles::Hooks hooks;
        hooks.freeSpace = [&](uint32_t& freeBytes, uint32_t& clusterBytes) {
            freeBytes = test.free[std::min(queries++, test.free.size() - 1)];
            clusterBytes = test.cluster;
            return true;
        };
        EXPECT_EQ(unpack(zipbuilder::build({{"A.TXT", "aaaa"}, {"B.TXT", "bbbb"}}), hooks), test.fault);
        EXPECT_EQ(unpacked(), test.left);
    }
}

// What stands in the destination can keep a module from every name: then
// nothing of it is put in place, and the older A.TXT stays as it was.
TEST_F(Unpack, ANameThatCannotBeTakenChangesNothing) {
    const struct {
        const char* name;
        void (*prepare)(const fs::path& dest);
        std::vector<zipbuilder::Entry> entries;
        std::string fault;
        std::vector<std::string> left;
    } cases[] = {
        {"a directory where a file goes",
         [](const fs::path& dest) { fs::create_directory(dest / "B.TXT"); },
         {{"A.TXT", "alpha"}, {"B.TXT", "beta"}},
         "cannot write B.TXT",
         {"A.TXT", "B.TXT"}},
        {"a read-only older file, which DOS will not replace",
         [](const fs::path& dest) {
             std::ofstream(dest / "B.TXT") << "an older beta";
             fs::permissions(dest / "B.TXT", fs::perms::owner_read);
         },
         {{"A.TXT", "alpha"}, {"B.TXT", "beta"}},
         "cannot write B.TXT",
         {"A.TXT", "B.TXT"}},
        {"a file where a directory must be",
         [](const fs::path& dest) { std::ofstream(dest / "SUB") << "a file"; },
         {{"A.TXT", "alpha"}, {"SUB/", ""}, {"SUB/ONE.TXT", "one"}},
         "cannot create directory SUB\\",
         {"A.TXT", "SUB"}},
        {"a folder the module does not make first",
         [](const fs::path&) {},
         {{"A.TXT", "alpha"}, {"NEW/ONE.TXT", "one"}},
         "cannot write NEW\\ONE.TXT",
         {"A.TXT"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        fresh();
        std::ofstream(dest() / "A.TXT") << "an older alpha";
        test.prepare(dest());
        EXPECT_EQ(unpack(zipbuilder::build(test.entries)), test.fault);
        EXPECT_EQ(unpacked(), test.left) << "no temporary file left";
        EXPECT_EQ(contents(dest() / "A.TXT"), "an older alpha");
    }
}

// DOS keeps one file for names that differ in case: the module's file
// replaces an older one of another case, and of two entries of one name the
// last is the one that stays, on both platforms.
TEST_F(Unpack, NamesThatDifferOnlyInCaseAreOneFile) {
    std::ofstream(dest() / "read.me") << "older";
    EXPECT_EQ(unpack(zipbuilder::build({{"READ.ME", "newer"}, {"Two.Txt", "first"}, {"TWO.TXT", "second"}})),
              "unpacked");
    EXPECT_EQ(unpacked(), (std::vector<std::string>{"READ.ME", "TWO.TXT"}));
    EXPECT_EQ(contents(dest() / "READ.ME"), "newer");
    EXPECT_EQ(contents(dest() / "TWO.TXT"), "second");
}

// A link in the destination, to a folder outside it or in the place of a
// temporary name, leads nowhere: DOS has no links.
TEST_F(Unpack, FollowsNoSymbolicLink) {
    fs::create_directories(root / "outside");
    const struct {
        const char* name;
        const char* link;  // made in dest, pointing outside
        fs::path to;
        std::vector<zipbuilder::Entry> entries;
        std::string fault;
    } cases[] = {
        {"a link where the module's folder is",
         "SUB",
         root / "outside",
         {{"SUB/", ""}, {"SUB/X.TXT", "x"}},
         "cannot create directory SUB\\"},
        {"a link as the folder of a file", "SUB", root / "outside", {{"SUB/X.TXT", "x"}}, "cannot write SUB\\X.TXT"},
        {"a link at the temporary name", "~QM00000.$$$", root / "outside" / "T.TXT", {{"X.TXT", "x"}}, "unpacked"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        fresh();
        fs::create_symlink(test.to, dest() / test.link);
        EXPECT_EQ(unpack(zipbuilder::build(test.entries)), test.fault);
        EXPECT_TRUE(fs::is_empty(root / "outside")) << "nothing written through the link";
    }
}

// The temporaries a run killed with SIGKILL left in a folder the module
// writes to are gone after the next run; an older file's set-aside copy is
// no temporary and stays.
TEST_F(Unpack, ANewRunRemovesWhatAKilledOneLeft) {
    fs::create_directory(dest() / "SUB");
    for (const char* left : {"~QM00007.$$$", "SUB/~QM00003.$$$", "SUB/~QB00001.$$$"})
        std::ofstream(dest() / left) << "left behind";
    EXPECT_EQ(unpack(zipbuilder::build({{"A.TXT", "a"}, {"SUB/", ""}, {"SUB/B.TXT", "b"}})), "unpacked");
    EXPECT_EQ(unpacked(), (std::vector<std::string>{"A.TXT", "SUB", "SUB/B.TXT", "SUB/~QB00001.$$$"}));
}

// A stop asked for at every point of the run in turn (reading, writing,
// putting in place): nothing of the module stays, the older file is as it
// was.
TEST_F(Unpack, AStopAtAnyPointLeavesTheDestinationAsItWas) {
    const std::string archive =
        zipbuilder::build({{"A.TXT", std::string(5000, 'a')}, {"SUB/", ""}, {"SUB/B.TXT", std::string(3000, 'b')}});
    int questions = 0;
    modulefiles::Hooks counting;
    counting.stopped = [&] { return ++questions < 0; };
    ASSERT_EQ(unpack(archive, counting), "unpacked");
    ASSERT_GT(questions, 10);
    for (int stopAt = 0; stopAt < questions; ++stopAt) {
        SCOPED_TRACE(stopAt);
        fresh();
        std::ofstream(dest() / "A.TXT") << "an older alpha";
        int asked = 0;
        modulefiles::Hooks hooks;
        hooks.stopped = [&] { return asked++ >= stopAt; };
        EXPECT_EQ(unpack(archive, hooks), "interrupted");
        EXPECT_EQ(unpacked(), (std::vector<std::string>{"A.TXT"}));
        EXPECT_EQ(contents(dest() / "A.TXT"), "an older alpha");
    }
}

// A move that fails once A.TXT is in place (B.TXT is a mount point, which
// no rename replaces): A.TXT goes again, the older one comes back, and no
// temporary or set-aside file is left.
TEST_F(Unpack, AMoveThatFailsLatePutsTheOlderFilesBack) {
    if (geteuid() != 0) GTEST_SKIP() << "a bind mount needs root";
    std::ofstream(dest() / "A.TXT") << "an older alpha";
    std::ofstream(dest() / "B.TXT") << "an older beta";
    std::ofstream(root / "pinned") << "an older beta";
    if (mount((root / "pinned").c_str(), (dest() / "B.TXT").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { umount(at.c_str()); }
    } unmount{(dest() / "B.TXT").string()};
    EXPECT_EQ(unpack(zipbuilder::build({{"A.TXT", "alpha"}, {"B.TXT", "beta"}})), "cannot write B.TXT");
    EXPECT_EQ(unpacked(), (std::vector<std::string>{"A.TXT", "B.TXT"}));
    EXPECT_EQ(contents(dest() / "A.TXT"), "an older alpha");
}

TEST_F(Unpack, ReportsEachFileAsItStarts) {
    std::vector<std::string> names;
    modulefiles::Hooks hooks;
    hooks.extracting = [&](const std::string& name) { names.push_back(name); };
    EXPECT_EQ(unpack(zipbuilder::build({{"SUB/", ""}, {"SUB/ONE.TXT", "1"}, {"TWO.TXT", "2"}}), hooks), "unpacked");
    EXPECT_EQ(names, (std::vector<std::string>{"SUB\\ONE.TXT", "TWO.TXT"}));
    EXPECT_EQ(unpacked(), (std::vector<std::string>{"SUB", "SUB/ONE.TXT", "TWO.TXT"}));
}

}  // namespace
