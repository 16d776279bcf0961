// The machine behind the installer's services in a web page: the POSIX
// services over the browser's in-memory file system (the distribution disk
// as drive A:, an empty drive C:), the text screen shown in the page, keys
// typed there, and each command line run in the page itself
// (command_line.cpp) rather than by a command interpreter.
#pragma once

#include "installer/platform/posix/posix_machine.h"

#include <deque>

namespace dos::browser {

class BrowserMachine final : public posix::Machine {
public:
    BrowserMachine(posix::DriveMap drives, int16_t rows) : Machine(std::move(drives), rows) {}
    // Shows the screen as it stands.
    void present() const;

protected:
    int nextKey() override;
    void emit(posix::Stream, std::string_view, std::string_view) override {}
    void control(std::string_view) override {}
    int16_t runCommand(const posix::CommandContext& context) override;
    [[noreturn]] void finish(int16_t code) override;

private:
    // Key bytes as DOS hands them over, an extended key as 0 and its scan code.
    std::deque<int> keys_;
};

}  // namespace dos::browser
