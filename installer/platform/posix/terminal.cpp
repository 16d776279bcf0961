// Raw keyboard mode on the terminal, through the guard that picshow uses too.
#include "installer/platform/posix/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace dos::posix {

Terminal::Terminal() : raw_(STDIN_FILENO, STDOUT_FILENO, {.signalKeys = true, .blockingRead = true}) {}

bool Terminal::isTerminal(int fd) { return ::isatty(fd) == 1; }

std::optional<TerminalSize> Terminal::size() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
    return TerminalSize{size.ws_col, size.ws_row};
}

}  // namespace dos::posix
