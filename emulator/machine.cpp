// The machine: power-on, the interrupt flag, the timer and keyboard
// interrupts, and the host's view of it all.
#include "emulator/machine.h"

#include <algorithm>
#include <stdexcept>

namespace emu {

namespace {

// Live machines, the one that programs reached last. Never destroyed:
// a machine held in a static of its own may outlive any other static.
std::vector<Machine*>& liveMachines() {
    static auto* machines = new std::vector<Machine*>;
    return *machines;
}
// Offsets from 400h, the base that storeKey and takeKey add; 1Eh to 3Eh spans 32 bytes, 16 words.
constexpr uint32_t keyboardStartOffset = 0x1E;
constexpr uint32_t keyboardEndOffset = 0x3E;

}  // namespace

// The cards are plugged in before powerOn, which hands the bus to the video BIOS. No hooks exist
// yet, so POST codes written this early are only recorded.
Machine::Machine(Hardware hardware) : videoBios_(std::move(hardware.videoBios)) {
    if (hardware.cards.empty() || !videoBios_)
        throw std::invalid_argument("a machine needs a display adapter and its video BIOS");
    for (auto& card : hardware.cards) bus_.plug(std::move(card));
    bus_.onPostCode([this](uint8_t code) {
        postCodes_.push_back(code);
        if (hooks_) hooks_->postCode(code, *this);
    });
    powerOn();
    makeActive();
}

// The active machine is the last in the list, so if this one was active the role passes to the one
// activated before it; otherwise the active machine stays.
Machine::~Machine() {
    auto& live = liveMachines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    active_ = live.empty() ? nullptr : live.back();
}

void Machine::reset() {
    bus_.reset();
    hooks_ = nullptr;
    interruptFlag_ = true;
    inInterrupt_ = false;
    tickPending_ = false;
    nextTick_ = tickPeriod;
    scheduledKeys_.clear();
    // Computed from the flags, the next tick and the key list, so it follows their reset.
    updateAttention();
    hostHandlers_.clear();
    postCodes_.clear();
    tracing_ = false;
    trace_.clear();
    printed_.clear();
    imageBytes_ = 0;
    callsSincePoll_ = 0;
    paletteTouched_ = false;
    paletteSinceStatusRead_ = false;
    powerOn();
    makeActive();
}

// Removing the old entry first keeps the list free of duplicates when a live machine is activated
// again.
void Machine::makeActive() {
    auto& live = liveMachines();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    live.push_back(this);
    active_ = this;
}

void Machine::noActiveMachine() { throw std::logic_error("no emulated machine is running"); }

void Machine::powerOn() {
    Bus::HostAccess free(bus_);  // the machine is ready at time 0
    // Every interrupt vector points at an IRET in the BIOS until someone
    // takes it over.
    const uint8_t iret = 0xCF;
    bus_.loadSystemRom(Bus::linear(biosTickVector.segment, biosTickVector.offset), {&iret, 1});
    for (int v = 0; v < 256; ++v) setVector(uint8_t(v), biosTickVector);
    bus_.writeWord(bda::keyboardStart, keyboardStartOffset);
    bus_.writeWord(bda::keyboardEnd, keyboardEndOffset);
    bus_.writeWord(bda::keyboardHead, keyboardStartOffset);
    bus_.writeWord(bda::keyboardTail, keyboardStartOffset);
    // Runs after the vector fill, which would overwrite any vector set earlier.
    videoBios_->powerOn(bus_);
}

Frame Machine::screen() const { return bus_.cards().front()->screen(); }

std::optional<IndexedFrame> Machine::indexedScreen() const { return bus_.cards().front()->indexedScreen(); }

void Machine::setClock(Clock clock) {
    // Inside the class, Clock means Machine's own enum; the time base needs the emu:: prefix.
    bus_.clock().setMode(clock == Clock::realTime ? emu::Clock::Mode::realTime : emu::Clock::Mode::deterministic);
}

uint32_t Machine::biosTicks() {
    Bus::HostAccess free(bus_);
    return uint32_t(bus_.readWord(bda::timerTicks)) | (uint32_t(bus_.readWord(bda::timerTicks + 2)) << 16);
}

FarAddress Machine::vector(uint8_t number) {
    Bus::HostAccess free(bus_);
    // The table stores the offset before the segment, while FarAddress takes the segment first.
    // Vector 1Ch is read from 70h and 72h.
    return {bus_.readWord(uint32_t(number) * 4 + 2), bus_.readWord(uint32_t(number) * 4)};
}

void Machine::setVector(uint8_t number, FarAddress handler) {
    Bus::HostAccess free(bus_);
    bus_.writeWord(uint32_t(number) * 4, handler.offset);
    bus_.writeWord(uint32_t(number) * 4 + 2, handler.segment);
}

// Handlers are keyed by linear address, so different segment and offset pairs for the same byte
// reach the same handler.
void Machine::setHostHandler(FarAddress address, std::function<void()> handler) {
    const uint32_t at = Bus::linear(address.segment, address.offset);
    if (handler)
        hostHandlers_[at] = std::move(handler);
    else
        hostHandlers_.erase(at);
}

// Interrupts.

void Machine::pollAndInterrupt() {
    if (callsSincePoll_ >= pollInterval) poll();
    // A due tick goes through even with interrupts off, because its request must be latched;
    // waiting requests and keys need interrupts that can be taken.
    if (bus_.clock().now() >= nextTick_ ||
        ((tickPending_ || !scheduledKeys_.empty()) && interruptFlag_ && !inInterrupt_))
        serviceInterrupts();
}

void Machine::serviceInterrupts() {
    // The timer raises its request every period; the interrupt controller
    // holds one request until the CPU takes it.
    const Microseconds t = bus_.clock().now();
    if (t >= nextTick_) {
        tickPending_ = true;
        // Skips the periods already missed and keeps the phase. At t = 200000 with nextTick_ at
        // 54925, the quotient is 2, so three periods are added, giving 219700; the three elapsed
        // ticks leave one request.
        nextTick_ += tickPeriod * ((t - nextTick_) / tickPeriod + 1);
        updateAttention();
    }
    if (!interruptFlag_ || inInterrupt_) return;
    deliverScheduledKeys();
    if (tickPending_) {
        // Cleared before the handler runs, so that a period ending inside it can latch a new
        // request.
        tickPending_ = false;
        updateAttention();
        tick();
    }
}

// Sets the time at which boundary() leaves its fast path; 0 makes the very next boundary act. A
// change to the flags, the next tick or the key list needs a call here, or boundaries work with a
// stale time.
void Machine::updateAttention() {
    // The next tick raises its request whatever the interrupt flag; a
    // waiting request and the keys are taken only when interrupts can be.
    attentionAt_ = nextTick_;
    if (!interruptFlag_ || inInterrupt_) return;
    if (tickPending_) attentionAt_ = 0;
    if (!scheduledKeys_.empty()) attentionAt_ = std::min(attentionAt_, scheduledKeys_.begin()->first);
}

// IRQ 0: the BIOS counts the tick (wrapping at midnight, 1800B0h ticks) and
// calls the user timer-tick interrupt 1Ch.
void Machine::tick() {
    // A guard object, so the interrupt state is restored even when the handler throws.
    // inInterrupt_ blocks nested ticks even if the handler enables interrupts.
    struct InInterrupt {
        Machine& m;
        bool savedFlag;
        explicit InInterrupt(Machine& machine) : m(machine), savedFlag(machine.interruptFlag_) {
            m.inInterrupt_ = true;
            m.interruptFlag_ = false;
            m.updateAttention();
        }
        ~InInterrupt() {
            m.interruptFlag_ = savedFlag;  // IRET
            m.inInterrupt_ = false;
            m.updateAttention();
        }
    } guard(*this);

    uint32_t count = biosTicks() + 1;
    if (count >= 0x1800B0) {
        count = 0;
        bus_.write(bda::midnightFlag, 1);
    }
    bus_.writeWord(bda::timerTicks, uint16_t(count));
    bus_.writeWord(bda::timerTicks + 2, uint16_t(count >> 16));

    const FarAddress handler = vector(0x1C);
    const uint32_t at = Bus::linear(handler.segment, handler.offset);
    if (auto host = hostHandlers_.find(at); host != hostHandlers_.end()) {
        host->second();
    }
    // Otherwise the vector holds the BIOS's IRET (or code the host cannot
    // run): the tick ends there.
}

void Machine::recordEntry(TraceEntry::Kind kind, uint16_t number, uint16_t value) {
    trace_.push_back({kind, number, value, interruptFlag_});
}

void Machine::setTracing(bool on) {
    // Only the change from off to on clears the trace; stopping leaves the entries readable.
    if (on && !tracing_) trace_.clear();
    tracing_ = on;
}

void Machine::disableInterrupts() {
    // A pending interrupt is still taken here, before the flag closes the door on it.
    boundary();
    record(TraceEntry::Kind::disableInterrupts, 0, 0);
    interruptFlag_ = false;
    updateAttention();
}

void Machine::enableInterrupts() {
    record(TraceEntry::Kind::enableInterrupts, 0, 0);
    interruptFlag_ = true;
    updateAttention();
    // Comes after the flag is set, so a request held back while interrupts were off is taken at
    // once.
    boundary();
}

void Machine::halt() {
    boundary();
    record(TraceEntry::Kind::halt, 0, 0);
    waitForInterrupt();
}

void Machine::waitForInterrupt() {
    if (!interruptFlag_) throw std::logic_error("HLT with interrupts disabled: the machine would stop for good");
    // Sleeps to whichever comes first: with the tick due at 54925 and a key at 30000, the wait
    // ends at 30000 and only the key is delivered.
    Microseconds wake = nextTick_;
    if (!scheduledKeys_.empty() && scheduledKeys_.begin()->first < wake) wake = scheduledKeys_.begin()->first;
    if (hooks_) hooks_->idleUntil(wake, *this);
    bus_.clock().waitUntil(wake);
    serviceInterrupts();
    poll();
}

void Machine::poll() {
    // Zeroed before the hook runs, so that machine calls made inside it do not start another poll
    // straight away.
    callsSincePoll_ = 0;
    if (hooks_) hooks_->poll(*this);
}

// The keyboard: IRQ 1 stores each key in the BIOS's 16-word ring buffer.

bool Machine::typeKey(Keystroke key) {
    Bus::HostAccess free(bus_);
    return storeKey(key);
}

void Machine::typeKeyAt(Microseconds when, Keystroke key) {
    // Keys with the same time keep the order in which they were added.
    scheduledKeys_.emplace(when, key);
    updateAttention();
}

void Machine::deliverScheduledKeys() {
    const Microseconds t = bus_.clock().now();
    while (!scheduledKeys_.empty() && scheduledKeys_.begin()->first <= t) {
        // The result is ignored: a key that finds the buffer full is dropped from the schedule
        // too.
        storeKey(scheduledKeys_.begin()->second);
        scheduledKeys_.erase(scheduledKeys_.begin());
    }
    updateAttention();
}

bool Machine::storeKey(Keystroke key) {
    const uint16_t start = bus_.readWord(bda::keyboardStart);
    const uint16_t end = bus_.readWord(bda::keyboardEnd);
    const uint16_t tail = bus_.readWord(bda::keyboardTail);
    uint16_t next = uint16_t(tail + 2);
    if (next >= end) next = start;
    // One word stays empty so that full differs from empty, leaving room for 15 keys. With head at
    // 1Eh and tail at 3Ch, next wraps to 1Eh and the key is refused.
    if (next == bus_.readWord(bda::keyboardHead)) return false;  // buffer full: the BIOS beeps and drops the key
    // Scan code in the high byte, character in the low: Escape is stored as 011Bh.
    bus_.writeWord(0x400u + tail, uint16_t((key.scanCode << 8) | key.character));
    bus_.writeWord(bda::keyboardTail, next);
    return true;
}

// Without remove the key stays queued for the next read. An empty buffer returns false and leaves
// key untouched.
bool Machine::takeKey(Keystroke& key, bool remove) {
    const uint16_t head = bus_.readWord(bda::keyboardHead);
    if (head == bus_.readWord(bda::keyboardTail)) return false;
    const uint16_t word = bus_.readWord(0x400u + head);
    key = {uint8_t(word), uint8_t(word >> 8)};
    if (remove) {
        uint16_t next = uint16_t(head + 2);
        if (next >= bus_.readWord(bda::keyboardEnd)) next = bus_.readWord(bda::keyboardStart);
        bus_.writeWord(bda::keyboardHead, next);
    }
    return true;
}

// Walks a local copy of the head from oldest to newest, so the buffer itself is unchanged.
std::vector<Keystroke> Machine::queuedKeys() {
    Bus::HostAccess free(bus_);
    std::vector<Keystroke> keys;
    uint16_t head = bus_.readWord(bda::keyboardHead);
    const uint16_t tail = bus_.readWord(bda::keyboardTail);
    while (head != tail) {
        const uint16_t word = bus_.readWord(0x400u + head);
        keys.push_back({uint8_t(word), uint8_t(word >> 8)});
        head = uint16_t(head + 2);
        if (head >= bus_.readWord(bda::keyboardEnd)) head = bus_.readWord(bda::keyboardStart);
    }
    return keys;
}

std::size_t Machine::keysWaiting() { return queuedKeys().size(); }

}  // namespace emu
