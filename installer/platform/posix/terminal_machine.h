// The installer on the user's terminal, or on redirected input and output.
#pragma once

#include <memory>
#include <string>

#include "installer/platform/posix/posix_machine.h"
#include "installer/platform/posix/terminal.h"
#include "installer/platform/redirected_log.h"

#include "host/terminal/keys.h"

namespace dos::posix {

class TerminalMachine final : public Machine {
public:
    // The smallest screen the dialogue fits on.
    static constexpr int leastColumns = 80;
    static constexpr int leastRows = 24;

    // The machine for this process: drives from the environment, the
    // screen the size of the terminal. Null, after saying why on the
    // standard error, when the terminal is smaller than 80 by 24.
    static std::unique_ptr<TerminalMachine> start();

protected:
    int nextKey() override;
    void emit(Stream stream, std::string_view raw, std::string_view screen) override;
    void control(std::string_view sequence) override;
    void cursorMoved(int16_t column, bool sameRow) override;
    bool reachesScreen(Stream stream) const override;
    int16_t runCommand(const CommandContext& context) override;
    void directoryChanged() override;
    [[noreturn]] void finish(int16_t code) override;

private:
    TerminalMachine(DriveMap drives, int16_t rows, bool screenIsTerminal);
    Terminal terminal_;
    bool inputIsTerminal_;
    bool screenIsTerminal_;
    host::terminal::KeyDecoder decoder_;      // bytes read beyond the last key
    std::string pendingKeys_;                 // the rest of a key that gives two codes
    dos::text::RedirectedLog redirectedLog_;  // the layout of redirected output
};

}  // namespace dos::posix
