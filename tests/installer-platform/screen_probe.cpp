// screen_probe FILE: drives the terminal through the installer's console
// services (clearing, scrolling, wrapping at column 80, backspaces, cursor
// moves, erasing to the line end), writes the platform's screen model and
// cursor to FILE, then waits for a key. The terminal test compares FILE
// with what the terminal itself shows.
#include <fstream>
#include <string>

#include "installer/platform/services.h"
#include "installer/platform/posix/terminal_machine.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const auto machine = dos::posix::TerminalMachine::start();
    if (!machine) return 1;
    dos::clearScreen();
    for (int i = 1; i <= 30; ++i) dos::writeOut("scrolled line %d\n", i);
    dos::writeOut("%s", std::string(80, 'w').c_str());  // fills the row: the cursor moves on at once
    dos::writeOut("after the wrap\n");
    dos::writeOut("%s\n", std::string(80, 'v').c_str());  // a full row and a line end leave an empty row
    dos::writeOut("abc\b\bX\n");
    dos::writeOut("%-50s|%3ld|\n", "left", 7L);
    dos::writeOut("a\tb\n");
    dos::moveCursor(5, 3);
    dos::clearToLineEnd();
    dos::moveCursor(81, 3);  // off the screen: ignored
    dos::writeOut("moved");
    dos::moveCursor(1, machine->screen().rows());
    dos::writeOut("%s", (std::string(79, 'z') + "12345").c_str());  // wraps on the bottom row and scrolls
    dos::echoChar('E');
    {
        std::ofstream file(argv[1]);
        for (int16_t row = 1; row <= machine->screen().rows(); ++row) file << machine->screen().rowText(row) << '\n';
        file << "cursor " << machine->screen().row() - 1 << ' ' << machine->screen().column() - 1 << '\n';
    }
    dos::readKey();
    dos::exitProgram(0);
}
