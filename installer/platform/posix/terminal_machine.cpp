// The installer's machine on a Linux terminal. Keys come raw from standard
// input and are turned into DOS's codes; when standard input is not a
// terminal, each of its bytes is one key. The screen is driven with VT
// control sequences when standard output is a terminal, and gets none when
// it is not.
//
// A Linux program's working directory belongs to its own process: the
// drive and directory that the installer makes current at the end are the
// process's, and the shell that started it stays where it was. Nothing
// extra is printed about it; the completion texts stay as they are.
#include "installer/platform/posix/terminal_machine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <poll.h>
#include <unistd.h>

#include "installer/platform/posix/command_runner.h"
#include "host/terminal/output.h"
#include "installer/platform/posix/key_decoder.h"
#include "installer/platform/posix/vt_sequences.h"

namespace dos::posix {

namespace {

constexpr int16_t redirectedRows = 25;

// One byte of standard input within `timeoutMs` (-1: for ever).
// `interrupted` is called each time a signal breaks the wait.
int readInputByte(int timeoutMs, const std::function<void()>& interrupted) {
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&input, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            interrupted();
            continue;
        }
        if (ready == 0) return noByte;
        if (ready < 0) return endOfInput;
        unsigned char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n == 1) return c;
        if (n < 0 && errno == EINTR) continue;
        return endOfInput;
    }
}

}  // namespace

std::unique_ptr<TerminalMachine> TerminalMachine::start() {
    const bool screenIsTerminal = Terminal::isTerminal(STDOUT_FILENO);
    int16_t rows = redirectedRows;
    if (screenIsTerminal) {
        if (const auto size = Terminal::size()) {
            if (size->columns < leastColumns || size->rows < leastRows) {
                std::fprintf(
                    stderr,
                    "The installer needs a screen of at least %d columns and %d rows; this terminal has %d by %d.\n",
                    leastColumns, leastRows, size->columns, size->rows);
                return nullptr;
            }
            rows = int16_t(size->rows);
        }
    }
    std::error_code error;
    const auto here = std::filesystem::current_path(error);
    return std::unique_ptr<TerminalMachine>(
        new TerminalMachine(DriveMap::fromEnvironment(here, false), rows, screenIsTerminal));
}

TerminalMachine::TerminalMachine(DriveMap drives, int16_t rows, bool screenIsTerminal)
    : Machine(std::move(drives), rows),
      inputIsTerminal_(Terminal::isTerminal(STDIN_FILENO)),
      screenIsTerminal_(screenIsTerminal) {
    // Where the terminal's cursor stands is not asked: it is put at column 1
    // of the bottom row, where the model starts it.
    setCursor(1, rows);
    control(vt::toBottomLeft);
}

int TerminalMachine::nextKey() {
    if (pendingKeys_.empty()) {
        const auto followTerminal = [this] {
            // The terminal's size changed, or the installer went on after a
            // stop: the screen drawn again from the model.
            if (screenIsTerminal_ && host::terminal::RawMode::redrawWanted()) control(screen().repaint());
        };
        if (inputIsTerminal_) {
            pendingKeys_ =
                readDosKey([&](int timeoutMs) { return readInputByte(timeoutMs, followTerminal); }, decoder_);
        } else if (const int c = readInputByte(-1, followTerminal); c >= 0) {
            pendingKeys_ = std::string(1, char(c));
        }
        if (pendingKeys_.empty()) return -1;
    }
    const unsigned char key = static_cast<unsigned char>(pendingKeys_.front());
    pendingKeys_.erase(0, 1);
    return key;
}

void TerminalMachine::emit(Stream stream, std::string_view raw, std::string_view screen) {
    const int fd = stream == Stream::out ? STDOUT_FILENO : STDERR_FILENO;
    host::terminal::writeAll(fd, Terminal::isTerminal(fd) ? screen : raw);
    if (stream == Stream::out && !screenIsTerminal_) redirectedLog_.wrote(raw.data(), int32_t(raw.size()));
}

void TerminalMachine::cursorMoved(int16_t column, bool sameRow) {
    if (screenIsTerminal_) return;
    char layout[1 + ScreenModel::columns];
    const int16_t length = redirectedLog_.moveTo(column, sameRow, layout, int16_t(sizeof layout));
    if (length > 0) host::terminal::writeAll(STDOUT_FILENO, std::string_view(layout, std::size_t(length)));
}

// Without a terminal on standard output, the model follows both streams as
// the PC's console would; with one, the standard error counts only when it
// goes to a terminal too.
bool TerminalMachine::reachesScreen(Stream stream) const {
    return stream == Stream::out || !screenIsTerminal_ || Terminal::isTerminal(STDERR_FILENO);
}

void TerminalMachine::control(std::string_view sequence) {
    if (screenIsTerminal_) host::terminal::writeAll(STDOUT_FILENO, sequence);
}

int16_t TerminalMachine::runCommand(const CommandContext& context) {
    terminal_.suspend();
    const int16_t result = runInterpreter(
        commandInterpreter(), context, [this](Stream stream, std::string_view text) { write(stream, text); },
        !inputIsTerminal_);
    terminal_.resume();
    return result;
}

void TerminalMachine::directoryChanged() {
    std::error_code error;
    std::filesystem::current_path(drives().currentFolder(), error);
}

void TerminalMachine::finish(int16_t code) {
    terminal_.suspend();
    std::exit(code);
}

}  // namespace dos::posix
