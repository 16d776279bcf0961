#include "tests/dos/dosbox.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace dosbox {
namespace {

namespace fs = std::filesystem;

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void writeDosText(const fs::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& line : lines) out << line << "\r\n";
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

fs::path freshDirectory() {
    const fs::path base = fs::temp_directory_path() / "qira-dosbox";
    fs::create_directories(base);
    std::string pattern = (base / "run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a directory under " + base.string());
    return pattern;
}

}  // namespace

std::optional<fs::path> program() {
    if (const char* named = std::getenv("QIRA_DOSBOX"); named && *named) {
        if (fs::exists(named)) return fs::path(named);
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const fs::path candidate = fs::path(dir) / "dosbox";
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

std::vector<uint8_t> Result::read(const std::string& name) const {
    std::ifstream in(drive / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Result::text(const std::string& name) const {
    const auto bytes = read(name);
    return {bytes.begin(), bytes.end()};
}

void Result::remove() const { fs::remove_all(drive.parent_path()); }

Result run(const Run& run) {
    const auto dosbox = program();
    if (!dosbox) throw std::runtime_error("DOSBox is not installed");
    Result result;
    const fs::path dir = freshDirectory();
    result.drive = dir / "c";
    fs::create_directories(result.drive);
    for (const auto& file : run.files) {
        fs::create_directories((result.drive / file.name).parent_path());
        writeBytes(result.drive / file.name, file.bytes);
    }
    std::vector<std::string> batch{"@echo off"};
    batch.insert(batch.end(), run.batch.begin(), run.batch.end());
    writeDosText(result.drive / "RUN.BAT", batch);
    std::string floppy;
    if (!run.floppy.empty()) {
        fs::copy_file(run.floppy, dir / "floppy.img");
        floppy = "imgmount a " + (dir / "floppy.img").string() + " -t floppy\n";
    }

    // The shell writes over a graphics screen unless echo is off from the
    // first line of the autoexec on.
    std::ofstream conf(dir / "dosbox.conf", std::ios::trunc);
    conf << "[sdl]\noutput=surface\nautolock=false\n"
         << "[dosbox]\nmachine=" << run.machine << "\nmemsize=4\ncaptures=" << (dir / "capture").string() << "\n"
         << "[render]\nframeskip=0\n"
         << "[cpu]\ncore=normal\ncputype=386\ncycles=fixed " << run.cycles << "\n"
         << "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
         << "[sblaster]\nsbtype=none\n[gus]\ngus=false\n[midi]\nmpu401=none\nmididevice=none\n"
         << "[autoexec]\n@echo off\n"
         << floppy << "mount c " << result.drive.string()
         << (run.freeMegabytes ? " -freesize " + std::to_string(run.freeMegabytes) : std::string())
         << "\nc:\ncall RUN.BAT\nexit\n";
    conf.close();

    const std::string command = "cd " + shellQuoted(dir.string()) +
                                " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 " +
                                std::to_string(run.limit.count()) + " " + shellQuoted(dosbox->string()) +
                                " -conf dosbox.conf -noconsole -exit > dosbox.log 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    result.wallTime = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    result.finished = status == 0;
    return result;
}

void appendExitCodeLadder(std::vector<std::string>& batch, const std::string& label, const std::string& file) {
    for (int code = 255; code >= 1; --code)
        batch.push_back("if errorlevel " + std::to_string(code) + " goto " + label + "_" + std::to_string(code));
    batch.push_back("echo code 0 >" + file);
    batch.push_back("goto " + label + "_end");
    for (int code = 255; code >= 1; --code) {
        batch.push_back(":" + label + "_" + std::to_string(code));
        batch.push_back("echo code " + std::to_string(code) + " >" + file);
        batch.push_back("goto " + label + "_end");
    }
    batch.push_back(":" + label + "_end");
}

int exitCodeIn(const std::string& text) {
    const auto at = text.find("code ");
    if (at == std::string::npos) return -1;
    return std::atoi(text.c_str() + at + 5);
}

}  // namespace dosbox
