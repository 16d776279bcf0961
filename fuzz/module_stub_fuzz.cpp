// MODULE.STB, the DOS self-extractor, compiled for the host and run on a
// small DOS of its own: the module file (the input) on drive A, the
// destination C:\QIRAPLAY\ on a disk of 256 KB. Whatever the archive
// holds, every file and directory the program makes lies inside the
// destination, every file it opens is closed, and a file cut short by the
// full disk does not stay behind.
#include "dos_calls.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

extern "C" [[noreturn]] void dosMain();

uint8_t hostDosMemory[0x100000];

namespace {

constexpr uint16_t pspSegment = 0x1000;
constexpr uint16_t environmentSegment = 0x0F00;
constexpr char ownPath[] = "A:\\QIRAMUSC.EXE";
constexpr char destination[] = "C:\\QIRAPLAY\\";
constexpr std::size_t diskBytes = 256 * 1024;

struct Exit {
    int code;
};

struct OpenFile {
    std::string path;
    uint32_t position = 0;
    bool writable = false;
};

struct HostDos {
    std::map<std::string, std::vector<uint8_t>> files;  // by upper-case path
    std::set<std::string> directories;
    std::map<uint16_t, OpenFile> open;
    std::set<std::string> cutShort;  // files a write could not complete
    uint16_t nextHandle = 5;
    std::size_t written = 0;          // bytes on drive C
};
HostDos* dosNow = nullptr;

[[noreturn]] void fault(const std::string& what)
{
    std::fprintf(stderr, "module stub fault: %s\n", what.c_str());
    std::abort();
}

std::string upper(const char* text)
{
    std::string s(text);
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A path the program makes: on drive C, below the destination, without a
// component that climbs or names a device-like drive.
void checkMade(const std::string& path)
{
    if (path.rfind(destination, 0) != 0 || path.size() == sizeof destination - 1)
        fault("made outside the destination: " + path);
    const std::string below = path.substr(sizeof destination - 1);
    if (below.find(':') != std::string::npos || below.front() == '\\')
        fault("a drive or root in a made path: " + path);
    std::size_t start = 0;
    while (start <= below.size()) {
        const std::size_t end = std::min(below.find('\\', start), below.size());
        if (below.compare(start, end - start, "..") == 0 && end - start == 2)
            fault("a climbing component in a made path: " + path);
        start = end + 1;
    }
}

void fail(DosRegisters& r, uint16_t error)
{
    r.carry = true;
    r.ax = error;
}

void service(HostDos& dos, DosRegisters& r)
{
    r.carry = false;
    const char* path = reinterpret_cast<const char*>(r.dx);
    switch (r.ax >> 8) {
    case 0x02:  // character output
        return;
    case 0x4C:  // terminate
        throw Exit{r.ax & 0xFF};
    case 0x62:  // get PSP
        r.bx = pspSegment;
        return;
    case 0x36: {  // free disk space: 512-byte clusters
        r.ax = 1;
        r.bx = uint16_t((diskBytes - dos.written) / 512);
        r.cx = 512;
        r.dx = diskBytes / 512;
        return;
    }
    case 0x39: {  // make directory
        const std::string name = upper(path);
        checkMade(name);
        if (!dos.directories.insert(name).second)
            return fail(r, 5);
        return;
    }
    case 0x3C: {  // create or truncate
        const std::string name = upper(path);
        checkMade(name);
        if (dos.directories.count(name))
            return fail(r, 5);
        dos.written -= dos.files[name].size();
        dos.files[name].clear();
        dos.cutShort.erase(name);
        dos.open[dos.nextHandle] = {name, 0, true};
        r.ax = dos.nextHandle++;
        return;
    }
    case 0x3D: {  // open
        const std::string name = upper(path);
        if (!dos.files.count(name))
            return fail(r, 2);
        dos.open[dos.nextHandle] = {name, 0, (r.ax & 3) != 0};
        r.ax = dos.nextHandle++;
        return;
    }
    case 0x3E:  // close
        if (!dos.open.erase(r.bx))
            return fail(r, 6);
        return;
    case 0x3F: {  // read
        auto file = dos.open.find(r.bx);
        if (file == dos.open.end())
            return fail(r, 6);
        const std::vector<uint8_t>& data = dos.files[file->second.path];
        const uint32_t at = file->second.position;
        const uint32_t count = at >= data.size() ? 0 : std::min<uint32_t>(r.cx, uint32_t(data.size() - at));
        std::memcpy(reinterpret_cast<void*>(r.dx), data.data() + at, count);
        file->second.position += count;
        r.ax = uint16_t(count);
        return;
    }
    case 0x40: {  // write
        auto file = dos.open.find(r.bx);
        if (file == dos.open.end() || !file->second.writable)
            return fail(r, 5);
        std::vector<uint8_t>& data = dos.files[file->second.path];
        const uint32_t at = file->second.position;
        const std::size_t grows = at + std::size_t(r.cx) > data.size() ? at + std::size_t(r.cx) - data.size() : 0;
        uint32_t count = r.cx;
        if (grows > diskBytes - dos.written) {
            // The disk fills up: the part that fits is written.
            const std::size_t end = data.size() + (diskBytes - dos.written);
            count = end > at ? uint32_t(std::min<std::size_t>(end - at, r.cx)) : 0;
            dos.cutShort.insert(file->second.path);
        }
        if (at + count > data.size()) {
            dos.written += at + count - data.size();
            data.resize(at + count);
        }
        std::memcpy(data.data() + at, reinterpret_cast<const void*>(r.dx), count);
        file->second.position += count;
        r.ax = uint16_t(count);
        return;
    }
    case 0x41: {  // delete
        const std::string name = upper(path);
        auto file = dos.files.find(name);
        if (file == dos.files.end())
            return fail(r, 2);
        dos.written -= file->second.size();
        dos.files.erase(file);
        dos.cutShort.erase(name);
        return;
    }
    case 0x42: {  // move file pointer
        auto file = dos.open.find(r.bx);
        if (file == dos.open.end())
            return fail(r, 6);
        const int32_t offset = int32_t(uint32_t(r.cx) << 16 | uint16_t(r.dx));
        const int64_t base = (r.ax & 0xFF) == 0 ? 0
                             : (r.ax & 0xFF) == 1 ? int64_t(file->second.position)
                                                  : int64_t(dos.files[file->second.path].size());
        const int64_t position = base + ((r.ax & 0xFF) == 0 ? int64_t(uint32_t(offset)) : int64_t(offset));
        if (position < 0 || position > 0xFFFFFFFF)
            return fail(r, 0x19);
        file->second.position = uint32_t(position);
        r.dx = uint16_t(position >> 16);
        r.ax = uint16_t(position);
        return;
    }
    default:  // a function this DOS does not know
        return fail(r, 1);
    }
}

void putBytes(uint32_t at, const void* bytes, std::size_t count)
{
    std::memcpy(hostDosMemory + at, bytes, count);
}

// The program segment prefix with the destination as the command tail, and
// the environment whose last string is the program's own path.
void setUpMemory()
{
    std::memset(hostDosMemory, 0, sizeof hostDosMemory);
    const uint32_t psp = uint32_t(pspSegment) << 4;
    hostDosMemory[psp + 0x2C] = uint8_t(environmentSegment);
    hostDosMemory[psp + 0x2D] = uint8_t(environmentSegment >> 8);
    const std::string tail = std::string(" ") + destination + "\r";
    hostDosMemory[psp + 0x80] = uint8_t(tail.size() - 1);
    putBytes(psp + 0x81, tail.data(), tail.size());
    const char environment[] = "COMSPEC=C:\\COMMAND.COM\0\0\1\0";
    const uint32_t env = uint32_t(environmentSegment) << 4;
    putBytes(env, environment, sizeof environment - 1);
    putBytes(env + sizeof environment - 1, ownPath, sizeof ownPath);
}

}  // namespace

void hostInt21(DosRegisters& r)
{
    service(*dosNow, r);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    HostDos dos;
    dos.files[ownPath].assign(data, data + size);
    dos.directories.insert("C:\\QIRAPLAY");
    dosNow = &dos;
    setUpMemory();
    int code = -1;
    try {
        dosMain();
    } catch (const Exit& exit) {
        code = exit.code;
    }
    dosNow = nullptr;
    if (code != 0 && code != 1)
        fault("exit code " + std::to_string(code));
    for (const auto& [handle, file] : dos.open)
        if (file.path != ownPath)
            fault("left open: " + file.path);
    for (const std::string& path : dos.cutShort)
        if (dos.files.count(path))
            fault("a file cut short by the full disk stayed: " + path);
    return 0;
}
