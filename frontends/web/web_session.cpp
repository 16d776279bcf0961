#include "frontends/web/web_session.h"

#include "frontends/web/browser_host.h"
#include "frontends/web/browser_keys.h"

#include "viewer/viewer.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace picshow {
namespace {

// A display frame at 60 Hz.
constexpr double frameMilliseconds = 1000.0 / 60;
// How long a wait for a key sleeps between two looks at the run's end.
constexpr double keyWaitMilliseconds = 1000;

}  // namespace

WebSession::WebSession(const std::vector<BiosKey>& keys) {
    for (BiosKey key : keys) keys_.add(key);
}

void WebSession::print(std::string_view text) { qira_print(text.data(), text.size()); }

void WebSession::postCode(uint8_t code, emu::Machine& machine) {
    // The viewer's post codes: the wait is its own step.
    if (code == stepFadeOut) inWait_ = false;
    if (code != stepWait) return;
    present(machine, true);
    inWait_ = true;
    qira_wait_begins();
}

void WebSession::present(emu::Machine& machine, bool force) {
    const double now = emscripten_get_now();
    if (!force && now < nextFrame_) return;
    nextFrame_ = now + frameMilliseconds;
    const emu::Frame frame = machine.screen();
    if (!frame.graphics) {
        if (inGraphics_) qira_text_mode();
        inGraphics_ = false;
        return;
    }
    inGraphics_ = true;
    rgba_.resize(frame.pixels.size() * 4);
    uint8_t* out = rgba_.data();
    for (const uint32_t pixel : frame.pixels) {
        *out++ = uint8_t(pixel >> 16);
        *out++ = uint8_t(pixel >> 8);
        *out++ = uint8_t(pixel);
        *out++ = 0xFF;
    }
    qira_present(rgba_.data(), frame.width, frame.height);
}

void WebSession::collectKeys(emu::Machine& machine) {
    while (const auto key = nextTypedKey()) keys_.add(*key);
    keys_.topUp(machine);
}

void WebSession::sleep(double milliseconds, int wakeOn) {
    qira_sleep(milliseconds, wakeOn);
    if (qira_stopped()) throw Stopped{};
}

void WebSession::poll(emu::Machine& machine) {
    if (qira_stopped()) throw Stopped{};
    collectKeys(machine);
    if (!inWait_) present(machine, false);
}

bool WebSession::waitForKey(emu::Machine& machine) {
    present(machine, true);
    for (;;) {
        collectKeys(machine);
        if (machine.keysWaiting() > 0) return true;
        sleep(keyWaitMilliseconds, qira_wake_key);
    }
}

// Each step of a fade waits for a retrace after changing the palette: the
// steps keep their pace, and the page is drawn once a display frame.
void WebSession::retraceWait(emu::Machine& machine) {
    const double now = emscripten_get_now();
    const double due = fadePace_.due(FadePace::Time(now)).count();
    if (due > now + frameMilliseconds / 2) {
        present(machine, true);
        sleep(due - now, qira_wake_frame);
    }
    poll(machine);
}

// HLT until the next tick or scheduled key: the tab sleeps meanwhile, to
// the whole millisecond past it, so that the machine has nothing left to wait.
void WebSession::idleUntil(emu::Microseconds wake, emu::Machine& machine) {
    const emu::Microseconds now = machine.now();
    if (wake <= now) return;
    sleep(std::ceil(double(wake - now) / 1000), 0);
}

}  // namespace picshow
