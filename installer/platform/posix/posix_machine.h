// The machine behind the installer's services on Linux: the screen model,
// the drive map and the open text files, over input, output, command and
// exit hooks that the terminal machine (and the tests' scripted machine)
// provide.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "installer/platform/posix/command_context.h"
#include "host/drives/drive_map.h"
#include "installer/platform/posix/screen_model.h"
#include "installer/platform/services.h"

namespace dos::posix {

enum class Stream { out, err };

class Machine {
public:
    Machine(DriveMap drives, int16_t rows);
    virtual ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The machine the dos:: calls reach; null when none exists.
    static Machine* active();

    const ScreenModel& screen() const { return screen_; }
    const DriveMap& drives() const { return drives_; }

    void clearScreen();
    void moveCursor(int16_t column, int16_t row);
    void clearToLineEnd();
    void write(Stream stream, std::string_view text);
    void echo(char c);
    int16_t readKey();

    bool canOpenFile(const char* name) const;
    int16_t openTextFile(const char* name);
    bool readTextLine(int16_t handle, char* buffer, int16_t room);
    void closeFile(int16_t handle);

    int16_t currentDrive() const;
    void selectDrive(int16_t drive);
    bool queryDriveRemote(int16_t drive) const;
    void diskFree(int16_t drive, DiskFreeInfo& info);
    int16_t makeDirectory(const char* path);
    int16_t changeDirectory(const char* path);
    int16_t runCommandLine(const char* text);
    [[noreturn]] void exitProgram(int16_t code);

    CommandContext commandContext(std::string_view commandLine) const;

protected:
    // The next key code, 0 to 255, or -1 when the input has ended.
    virtual int nextKey() = 0;
    // Text for a stream: `raw` as the program wrote it, `screen` what a
    // terminal must receive to show the same as the screen model.
    virtual void emit(Stream stream, std::string_view raw, std::string_view screen) = 0;
    // A control sequence for the terminal's screen.
    virtual void control(std::string_view sequence) = 0;
    // Whether what goes to the stream shows on the screen, so that the
    // screen model must follow it.
    virtual bool reachesScreen(Stream) const { return true; }
    virtual int16_t runCommand(const CommandContext& context) = 0;
    virtual DiskFreeInfo freeSpace(int16_t drive) const;
    // The current drive or its directory changed.
    virtual void directoryChanged() {}
    [[noreturn]] virtual void finish(int16_t code) = 0;

    // Input has ended: the installation stops as an abort.
    [[noreturn]] void inputEnded();
    void setCursor(int16_t column, int16_t row) { screen_.move(column, row); }

private:
    struct TextFile {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, std::fclose};
        bool ended = false;
    };
    int nextFileByte(TextFile& file);

    ScreenModel screen_;
    DriveMap drives_;
    std::map<int16_t, TextFile> files_;
    int16_t nextHandle_ = 5;  // DOS gives the first free handle after the five standard ones
};

}  // namespace dos::posix
