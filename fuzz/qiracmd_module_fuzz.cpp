// The command-interpreter stand-in's self-extracting modules: the ZIP
// archive (behind a program or bare) unpacked into a fresh destination on
// drive C. Whatever the archive holds, nothing lands outside the
// destination, no temporary file stays behind, and no link is made.
#include "commands.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace qiracmd {

// The interpreter's messages are not wanted while fuzzing.
void sayError(const std::string&) {}
void say(const std::string&) {}

}  // namespace qiracmd

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fault(const std::string& what)
{
    std::fprintf(stderr, "module fault: %s\n", what.c_str());
    std::abort();
}

const fs::path& driveFolder()
{
    // Made once and left to live to the end; removed at exit.
    static const fs::path* folder = [] {
        std::string pattern = (fs::temp_directory_path() / "qiracmd-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        auto* made = new fs::path(pattern);
        std::atexit([] { std::error_code ignored; fs::remove_all(*folder, ignored); });
        return made;
    }();
    return *folder;
}

void checkDestination(const fs::path& destination)
{
    for (const auto& entry : fs::recursive_directory_iterator(destination)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink())
            fault("a link was made: " + entry.path().string());
        if (name.rfind(".qiracmd-", 0) == 0)
            fault("a temporary file stayed: " + entry.path().string());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const fs::path& root = driveFolder();
    const fs::path module = root / "MODULE.EXE";
    const fs::path destination = root / "DEST";
    fs::create_directory(destination);
    {
        std::ofstream out(module, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const qiracmd::DriveMap drives({{'C', root}}, root);
    if (qiracmd::isModuleProgram(module))
        qiracmd::runModuleProgram(drives, module, {"C:\\DEST\\"});

    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path() != module && entry.path() != destination)
            fault("written outside the destination: " + entry.path().string());
    checkDestination(destination);
    fs::remove_all(destination);
    return 0;
}
