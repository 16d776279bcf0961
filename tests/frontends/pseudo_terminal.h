// A program run on a pseudo-terminal of its own: everything it writes is
// kept, keys are typed into it, and the terminal's settings can be read
// before and after. The test plays the terminal: it answers queries or not.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <termios.h>
#include <vector>

namespace picshow::testing {

class PseudoTerminal {
public:
    // Starts `argv` on a terminal of `columns` by `rows` cells of 10 by 20
    // pixels, with `environment` added to this process's.
    PseudoTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int columns = 100,
                   int rows = 40);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Reads what the program writes until `done` holds for it (true) or
    // `timeout` passes (false). `answer` may reply to what came so far.
    bool readUntil(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds timeout);
    // Types bytes into the terminal.
    void type(const std::string& bytes);
    // Sends the program a signal.
    void signal(int number);
    // The exit status (128 + signal) within `timeout`, reading meanwhile; -1.
    int wait(std::chrono::milliseconds timeout);

    const std::string& output() const { return output_; }
    // The settings of the terminal as the program's side sees them now, and
    // as they were before it started.
    termios settings() const;
    const termios& settingsAtStart() const { return atStart_; }
    // Bytes typed that nobody has read.
    int unreadInput() const;

    // Called with everything written so far after each read; what it
    // returns is typed in reply.
    std::function<std::string(const std::string&)> answer;

private:
    bool readSome(std::chrono::milliseconds timeout);
    int master_ = -1;
    int slave_ = -1;  // kept open so the settings can be read after the program ends
    int pid_ = -1;
    int status_ = -1;
    std::string output_;
    termios atStart_{};
};

}  // namespace picshow::testing
