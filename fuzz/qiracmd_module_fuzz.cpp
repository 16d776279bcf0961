// The command-interpreter stand-in's self-extracting modules: the ZIP
// archive (behind a program or bare) unpacked into a fresh destination on
// drive C. Whatever the archive holds, nothing lands outside the
// destination, every name made is one DOS reads as it stands, no link is
// made, a refused module leaves the destination
// empty, and an unpacked one leaves no temporary or set-aside file behind.
#include "tools/qiracmd/commands.h"
#include "tests/common/dos_path.h"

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

[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "module fault: %s\n", what.c_str());
    std::abort();
}

const fs::path& driveFolder() {
    // Made once and left to live to the end; removed at exit.
    static const fs::path* folder = [] {
        std::string pattern = (fs::temp_directory_path() / "qiracmd-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        auto* made = new fs::path(pattern);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(*folder, ignored);
        });
        return made;
    }();
    return *folder;
}

// Whether DOS reads the name as it stands: the file made here is the one a
// DOS program finds by that name.
bool keptByDos(std::string name) {
    const dospath::Reading reading = dospath::read("C:\\" + name);
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return !reading.device && reading.path == "C:\\" + name;
}

// The unpacker's temporary and set-aside files, ~QM00000.$$$ and
// ~QB00000.$$$; a module may name no file of that form.
bool isTemporary(const std::string& name) {
    return name.size() == 12 && (name.rfind("~QM", 0) == 0 || name.rfind("~QB", 0) == 0) &&
           name.compare(8, 4, ".$$$") == 0;
}

void checkDestination(const fs::path& destination, bool unpacked) {
    for (const auto& entry : fs::recursive_directory_iterator(destination)) {
        const std::string name = entry.path().filename().string();
        if (!keptByDos(name)) fault("a name DOS reads otherwise: " + entry.path().string());
        if (!unpacked) fault("a refused module left " + entry.path().string());
        if (entry.is_symlink()) fault("a link was made: " + entry.path().string());
        if (isTemporary(name)) fault("a temporary file stayed: " + entry.path().string());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fs::path& root = driveFolder();
    const fs::path module = root / "MODULE.EXE";
    const fs::path destination = root / "DEST";
    fs::create_directory(destination);
    {
        std::ofstream out(module, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    const qiracmd::DriveMap drives({{'C', root}}, root);
    bool unpacked = false;
    if (qiracmd::isModuleProgram(module)) unpacked = qiracmd::runModuleProgram(drives, module, {"C:\\DEST\\"}) == 0;

    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path() != module && entry.path() != destination)
            fault("written outside the destination: " + entry.path().string());
    checkDestination(destination, unpacked);
    fs::remove_all(destination);
    return 0;
}
