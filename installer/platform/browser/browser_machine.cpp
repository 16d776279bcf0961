#include "installer/platform/browser/browser_machine.h"

#include "installer/platform/browser/command_line.h"

#include "frontends/web/browser_host.h"
#include "frontends/web/browser_keys.h"

#include "host/program_exit.h"

namespace dos::browser {
namespace {

// How long a wait for a key sleeps between two looks at the page's end.
constexpr double keyWaitMilliseconds = 1000;

}  // namespace

void BrowserMachine::present() const {
    const std::string text = screen().text();
    qira_text_screen(text.data(), text.size(), screen().row(), screen().column());
}

int BrowserMachine::nextKey() {
    present();
    for (;;) {
        while (const auto key = picshow::nextTypedKey()) {
            keys_.push_back(key->character);
            if (key->character == 0) keys_.push_back(key->scanCode);
        }
        if (!keys_.empty()) {
            const int key = keys_.front();
            keys_.pop_front();
            return key;
        }
        if (qira_stopped()) return -1;  // the page went on: the input has ended
        qira_sleep(keyWaitMilliseconds, qira_wake_key);
    }
}

int16_t BrowserMachine::runCommand(const posix::CommandContext& context) {
    present();
    return runInPage(*this, context.commandLine);
}

void BrowserMachine::finish(int16_t code) {
    present();
    throw host::ProgramExit{code};
}

}  // namespace dos::browser
