// Runs DOS programs in DOSBox, headless, for the tests: a fresh directory as
// drive C, a floppy image as drive A if wanted, a batch file, a configuration
// for one machine type and a fixed cycle count, and a time limit on the whole
// run.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dosbox {

// The DOSBox program, or nothing when it is not installed.
std::optional<std::filesystem::path> program();

struct File {
    std::string name;  // 8.3, upper case; "DIR/NAME" puts it in a directory
    std::vector<uint8_t> bytes;
};

struct Run {
    std::string machine;  // vgaonly, ega, cga, hercules, svga_et4000, svga_paradise
    int cycles = 20000;   // fixed cycles per millisecond
    std::vector<File> files;
    std::vector<std::string> batch;  // lines of the batch file, without line ends
    std::filesystem::path floppy;    // a floppy image, mounted (a copy of it) as A:
    std::chrono::seconds limit{120};
    int freeMegabytes = 0;  // the free space drive C reports; 0: DOSBox's own figure
};

struct Result {
    std::filesystem::path drive;  // drive C after the run
    bool finished = false;        // ended by itself within the time limit
    std::chrono::milliseconds wallTime{0};

    std::vector<uint8_t> read(const std::string& name) const;
    std::string text(const std::string& name) const;
    // Removes the run's directory; tests keep it when they fail.
    void remove() const;
};

// Runs the batch file in DOSBox; the drive directory is new for every run
// and stays until remove() is called.
Result run(const Run& run);

// Appends to `batch` the lines that write the exit code of the program run
// just before them to `file` as "code N" (DOS passes it only to "if
// errorlevel"); `label` names their jump targets, one label a ladder.
void appendExitCodeLadder(std::vector<std::string>& batch, const std::string& label, const std::string& file);

// The N of "code N" in a file written by appendExitCodeLadder, or -1.
int exitCodeIn(const std::string& text);

}  // namespace dosbox
