// A scripted stand-in for the installer's console and DOS services: keys
// go in from a script; the screen is the Linux platform's own model of the
// PC's teletype output (80 columns, immediate wrap, scrolling, tabs to every
// eighth column); both output streams and every drive, directory and
// command call are recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/program_exit.h"
#include "installer/platform/services.h"
#include "installer/platform/posix/screen_model.h"

using host::ProgramExit;

// Thrown when the program asks for a key the script does not hold.
struct KeysExhausted {};

struct FakeServices {
    dos::posix::ScreenModel screen{25};
    int row() const { return screen.row(); }
    int column() const { return screen.column(); }

    std::string out;
    std::string err;
    std::deque<int> keys;
    int keysRead = 0;
    struct KeyMoment {
        std::vector<std::string> rows;  // the screen when a key was asked for
        int row;
        int column;
    };
    std::vector<KeyMoment> atKey;
    bool recordKeyMoments = true;  // off where nobody looks at atKey (the fuzz target)

    std::map<std::string, std::string> files;  // name in the start directory -> contents
    struct OpenFile {
        std::string data;
        size_t position = 0;
    };
    std::map<int, OpenFile> open;
    int nextHandle = 5;

    int current = 2;            // 0 = A
    bool driveExists[27] = {};  // 1 = A
    DiskFreeInfo space[27] = {};
    std::map<int, std::string> directory;  // per drive: current directory, "\" form
    std::set<std::string> existing;        // "C:\PATH" without trailing backslash
    int driveQueries = 0;

    std::vector<std::string> events;  // "select C", "mkdir C:\X", "run C QIRAMUSC.EXE ..."
    std::vector<std::string> commands;
    std::vector<std::string> screenAtCommand;  // row 1 of the screen when each command ran
    std::string screenAtMkdir;                 // row 1 when the directory was made
    std::vector<int> commandResults;           // per command; missing entries give 0

    FakeServices();

    void put(char c);
    void write(const std::string& text);
    std::string rowText(int r) const { return screen.rowText(int16_t(r)); }            // trailing blanks cut
    std::string cells(int r) const { return screen.text().substr((r - 1) * 81, 80); }  // all 80 columns
    std::vector<std::string> shownRows() const;
    std::string resolve(const std::string& path) const;  // on the current drive
};

extern FakeServices* machine;

// Builds a fresh machine for one test and installs it; the module answers
// are reset to their load value.
struct MachineFixture {
    FakeServices m;
    MachineFixture();
    ~MachineFixture();
};

// Runs the whole installer; the exit code, whether it ended through
// exitProgram or by returning.
int runWholeInstaller();

void addKeys(const std::string& typed);
