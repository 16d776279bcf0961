// Unpacking a module into a folder on a drive whose free space the test
// sets: the declared sizes are weighed before anything is written, and again
// before each entry.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/mount.h>
#include <unistd.h>

#include "tools/qiracmd/unpack.h"
#include "tests/common/zip_builder.h"

namespace {

namespace fs = std::filesystem;

class Unpack : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("qiracmd-unpack-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "dest");
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path module(const std::string& bytes) const {
        const fs::path path = root / "MODULE.EXE";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::vector<std::string> unpacked() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(root / "dest"))
            names.push_back(entry.path().lexically_relative(root / "dest").string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
};

TEST_F(Unpack, WeighsTheDeclaredSizesAgainstTheFreeSpace) {
    // One gibibyte declared behind a small archive: refused from the sizes
    // alone, before a byte is inflated.
    zipbuilder::Entry huge{"HUGE.DAT", std::string(4096, '\0'), true, 1u << 30};
    const struct {
        const char* name;
        std::vector<zipbuilder::Entry> entries;
        std::vector<std::uintmax_t> free;  // what each query answers, the last one from then on
        std::optional<std::string> fault;
        std::vector<std::string> left;
    } cases[] = {
        {"fits", {{"A.TXT", "aaaa"}, {"B.TXT", "bbbb"}}, {8}, std::nullopt, {"A.TXT", "B.TXT"}},
        {"a gibibyte declared",
         {huge},
         {64 << 20},
         "insufficient disk space: the module needs 1073741824 bytes, the drive has 67108864 free",
         {}},
        {"one byte short",
         {{"A.TXT", "aaaa"}, {"B.TXT", "bbbb"}},
         {7},
         "insufficient disk space: the module needs 8 bytes, the drive has 7 free",
         {}},
        {"the drive fills while unpacking",
         {{"A.TXT", "aaaa"}, {"B.TXT", "bbbb"}},
         {8, 8, 3},
         "insufficient disk space for B.TXT",
         {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(root / "dest");
        fs::create_directories(root / "dest");
        std::size_t queries = 0;
        qiracmd::UnpackEnvironment environment;
        environment.freeBytes = [&](const fs::path&) -> std::optional<std::uintmax_t> {
            return test.free[std::min(queries++, test.free.size() - 1)];
        };
        EXPECT_EQ(qiracmd::unpackModule(module(zipbuilder::build(test.entries)), root / "dest", environment),
                  test.fault);
        EXPECT_EQ(unpacked(), test.left);
    }
}

// A directory where a file goes, or a file where a directory must be,
// already on the drive: nothing of the module is put in place, and the older
// A.TXT stays as it was.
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
         "cannot write B.TXT: Is a directory",
         {"A.TXT", "B.TXT"}},
        {"a file where a directory must be",
         [](const fs::path& dest) { std::ofstream(dest / "SUB") << "a file"; },
         {{"A.TXT", "alpha"}, {"SUB/ONE.TXT", "one"}},
         "cannot create the directory of SUB/ONE.TXT: Not a directory",
         {"A.TXT", "SUB"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(root / "dest");
        fs::create_directories(root / "dest");
        std::ofstream(root / "dest" / "A.TXT") << "an older alpha";
        test.prepare(root / "dest");
        EXPECT_EQ(qiracmd::unpackModule(module(zipbuilder::build(test.entries)), root / "dest", {}), test.fault);
        EXPECT_EQ(unpacked(), test.left) << "no staging folder left";
        std::ifstream older(root / "dest" / "A.TXT");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "an older alpha");
    }
}

// A move that fails once A.TXT is in place (B.TXT is a mount point, which
// no rename moves): A.TXT goes again, the older one comes back, and neither
// the staging nor the set-aside folder is left.
TEST_F(Unpack, AMoveThatFailsLatePutsTheOlderFilesBack) {
    if (geteuid() != 0) GTEST_SKIP() << "a bind mount needs root";
    const fs::path dest = root / "dest";
    std::ofstream(dest / "A.TXT") << "an older alpha";
    std::ofstream(dest / "B.TXT") << "an older beta";
    std::ofstream(root / "pinned") << "an older beta";
    if (mount((root / "pinned").c_str(), (dest / "B.TXT").c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { umount(at.c_str()); }
    } unmount{(dest / "B.TXT").string()};
    const auto fault =
        qiracmd::unpackModule(module(zipbuilder::build({{"A.TXT", "alpha"}, {"B.TXT", "beta"}})), dest, {});
    EXPECT_EQ(fault, "cannot write B.TXT: " + std::make_error_code(std::errc::device_or_resource_busy).message());
    EXPECT_EQ(unpacked(), (std::vector<std::string>{"A.TXT", "B.TXT"}));
    std::ifstream older(dest / "A.TXT");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "an older alpha");
}

TEST_F(Unpack, ReportsEachFileAsItStarts) {
    std::vector<std::string> names;
    qiracmd::UnpackEnvironment environment;
    environment.extracting = [&](const std::string& name) { names.push_back(name); };
    const auto archive = zipbuilder::build({{"SUB/", ""}, {"SUB/ONE.TXT", "1"}, {"TWO.TXT", "2", true}});
    EXPECT_EQ(qiracmd::unpackModule(module(archive), root / "dest", environment), std::nullopt);
    EXPECT_EQ(names, (std::vector<std::string>{"ONE.TXT", "TWO.TXT"}));
    EXPECT_EQ(unpacked(), (std::vector<std::string>{"SUB", "SUB/ONE.TXT", "TWO.TXT"}));
}

}  // namespace
