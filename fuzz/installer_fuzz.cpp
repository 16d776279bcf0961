// The installer's whole dialogue on the scripted console and DOS: keys and
// README contents from the input, the disk's drives and their free space
// chosen by it. Whatever is typed, the installer ends with 0 or 1, keeps
// the cursor on the screen, and hands the command interpreter only the
// command lines of its module table.
//
// Input: byte 0 the drives (A to H) that exist, byte 1 their free space,
// byte 2 the screen height and which files the disk holds, byte 3 the
// number of keys, those keys, then the README.
#include "installer/installer.h"
#include "tests/installer/scripted_machine.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "installer fault: %s\n", what.c_str());
    std::abort();
}

// Free space per drive: none, a little, about what the modules need, plenty,
// and a query that fails.
DiskFreeInfo spaceOf(unsigned pick) {
    switch (pick % 5) {
        case 0:
            return {0, 512, 4};
        case 1:
            return {300, 512, 1};
        case 2:
            return {1800, 512, 4};
        case 3:
            return {65535, 4096, 64};
        default:
            return {0, 0, 0xFFFF};
    }
}

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// A command the module table can give: "FILE D:\DIR\" or "copy FILE D:\DIR >nul".
bool isModuleCommand(const std::string& command) {
    for (const ModuleEntry& row : moduleTable) {
        const std::string file = row.fileName;
        if (startsWith(command, file + " ") || startsWith(command, "copy " + file + " ")) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t keyCount = std::min<std::size_t>(data[3], size - 4);
    MachineFixture fixture;
    FakeServices& m = fixture.m;
    m.recordKeyMoments = false;
    m.screen = dos::posix::ScreenModel(int16_t(24 + (data[2] & 3) * 13));  // 24, 37, 50 or 63 rows
    if (!(data[2] & 4)) m.files["QIRAMUSC.DSK"] = "";
    if (!(data[2] & 8))
        m.files["README"] = std::string(reinterpret_cast<const char*>(data + 4 + keyCount), size - 4 - keyCount);
    for (int drive = 1; drive <= 8; ++drive) {
        m.driveExists[drive] = data[0] & (1u << (drive - 1));
        m.space[drive] = spaceOf(data[1] + drive * 3u);
    }
    m.current = (data[2] >> 4) % 8;
    for (std::size_t i = 0; i < keyCount; ++i) m.keys.push_back(data[4 + i]);

    int code = -1;
    try {
        code = runWholeInstaller();
    } catch (const KeysExhausted&) {
        return 0;  // the typist stopped before the dialogue did
    }
    if (code != 0 && code != 1) fault("exit code " + std::to_string(code));
    if (m.row() < 1 || m.row() > m.screen.rows() || m.column() < 1 || m.column() > dos::posix::ScreenModel::columns)
        fault("cursor off the screen");
    for (const std::string& command : m.commands)
        if (!isModuleCommand(command)) fault("command \"" + command + "\"");
    return 0;
}
