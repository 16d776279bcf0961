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
    // pixels, with `environment` added to this process's. `asJob`: as a
    // shell with job control starts it, in a process group of its own in
    // the foreground, the session's leader waiting for it (so that a stop
    // really stops it).
    PseudoTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int columns = 100,
                   int rows = 40, bool asJob = false);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Reads what the program writes until `done` holds for it (true) or
    // `timeout` passes (false). `answer` may reply to what came so far.
    bool readUntil(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds timeout);
    // Types bytes into the terminal.
    void type(const std::string& bytes);
    // Sends the program (the terminal's foreground process group) a signal.
    void signal(int number);
    // True while the program is stopped (SIGSTOP, SIGTSTP).
    bool stopped() const;
    // A new size, as a terminal window's resize gives it (the program gets
    // SIGWINCH).
    void resize(int columns, int rows);
    // Settings put on the terminal from outside (a shell's own, while the
    // program is stopped).
    void setSettings(const termios& settings);
    // A terminal that stops reading what the program writes (false), or
    // reads it again.
    void setReading(bool reading) { reading_ = reading; }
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
    bool reading_ = true;
    std::string output_;
    termios atStart_{};
};

}  // namespace picshow::testing
