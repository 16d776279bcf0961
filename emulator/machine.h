// The emulated PC for front ends and tests: one machine with one display
// adapter, its BIOS and a DOS that has loaded the picture program.
//
// A program reaches the machine that is running (active()): the viewer's
// pc.h calls are routed to it by emulator/viewer/pc.cpp. Only one machine
// runs at a time.
#pragma once

#include "emulator/bus.h"
#include "emulator/card.h"
#include "emulator/clock.h"
#include "emulator/video_bios.h"

#include "emulator/registers.h"
#include "host/program_exit.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

class Machine;

// A key as the keyboard BIOS stores it: character code (0 for function and
// cursor keys) and scan code.
struct Keystroke {
    uint8_t character = 0;
    uint8_t scanCode = 0;
    bool operator==(const Keystroke&) const = default;
};
constexpr Keystroke escapeKey{27, 0x01};

class HostHooks {
public:
    virtual ~HostHooks() = default;
    // Text from the DOS print service, line ends (CR LF) as the text has them.
    virtual void print(std::string_view) {}
    // A write to the POST diagnostic port 80h.
    virtual void postCode(uint8_t, Machine&) {}
    // Called regularly: every 4,096 machine calls (a string store counts
    // one per byte), on every HLT, after every
    // INT 10h mode or palette call, and once after each run of DAC or
    // attribute port writes (when the next other port is written), not per
    // write. Pump events, type keys, present.
    virtual void poll(Machine&) {}
    // The CPU reads the input status register (3DAh/3BAh) for the first time
    // after a palette change (DAC or attribute port writes, INT 10h AH=10h):
    // a fade step begins its retrace wait. Pace and present here.
    virtual void retraceWait(Machine&) {}
    // The BIOS key read found the buffer empty: block until a key has been
    // typed (true) or report that none can come (false).
    virtual bool waitForKey(Machine&) { return false; }
    // No key could come, so the key read answered with `key` instead.
    virtual void substitutedKey(Keystroke, Machine&) {}
    // HLT: the CPU sleeps until `wake` on the machine's clock, when the next
    // interrupt is due. A host whose thread must not block (a browser tab's
    // event loop) lets that time pass here, giving its loop back; the machine
    // then sleeps whatever is left.
    virtual void idleUntil(Microseconds /*wake*/, Machine&) {}
};

// What a machine of one name is built from.
struct Hardware {
    std::vector<std::unique_ptr<Card>> cards;  // the first one is the monitor's
    std::unique_ptr<VideoBios> videoBios;
};
using HardwareFactory = std::function<Hardware()>;

// The registry of machines by name ("vga", "ega", ...).
void registerMachine(std::string name, HardwareFactory build);
// Registers the machines of the further card families ("cga", "hercules",
// "mda", "paradise", "ati", "trident", "tseng", "oak"); card_machines.cpp.
void addCardMachines();

// Thrown by the DOS terminate service and caught by Machine::run.
using host::ProgramExit;

// One machine call of the program, as a trace records it.
struct TraceEntry {
    enum class Kind { portWrite, portRead, interrupt, disableInterrupts, enableInterrupts, halt };
    Kind kind;
    uint16_t number = 0;            // the port, or the interrupt vector
    uint16_t value = 0;             // the byte written or read, or AX on entry to the interrupt
    bool interruptsEnabled = true;  // the interrupt flag when the call was made
    bool operator==(const TraceEntry&) const = default;
};

class Machine {
public:
    enum class Clock { deterministic, realTime };

    // Where things live in the emulated memory.
    static constexpr uint16_t pspSegment = 0x0A00;
    static constexpr uint16_t programSegment = pspSegment + 0x10;
    static constexpr FarAddress biosTickVector{0xF000, 0xFF53};  // an IRET in the BIOS
    // Where the program's own timer-tick handler stands: host code set with
    // setHostHandler at this address runs when the 1Ch vector points here.
    static constexpr FarAddress programTickHandler{0xF000, 0xE1C0};
    static constexpr Microseconds tickPeriod = 54925;

    static std::unique_ptr<Machine> create(std::string_view name);  // nullptr if unknown
    static std::vector<std::string> names();

    explicit Machine(Hardware hardware);
    ~Machine();
    // The power switch off and on again: the clock back at 0, memory and
    // every card at their power-on state, the BIOS's power-on set-up run
    // again, nothing loaded, no keys, hooks, host handlers or trace. The
    // machine then runs a program exactly as a newly built one would.
    void reset();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Loads an MZ executable (header, then the load image) the way DOS does:
    // a program segment prefix with the command tail, the image behind it.
    void load(std::span<const uint8_t> exeFile, std::string_view commandTail);
    // Runs the loaded program: `program` is host code standing for the
    // image's instructions, from the entry point to the DOS terminate call.
    // Returns the exit code.
    int run(const std::function<void()>& program);

    Frame screen() const;
    // The screen as colour numbers, where the display adapter has them.
    std::optional<IndexedFrame> indexedScreen() const;
    Card& card() { return *bus_.cards().front(); }
    Bus& bus() { return bus_; }

    // Keyboard: keys typed now (false: the buffer was full and the key is
    // lost, as the BIOS drops it) or at an emulated time.
    bool typeKey(Keystroke key);
    void typeKeyAt(Microseconds when, Keystroke key);
    std::size_t keysWaiting();
    std::vector<Keystroke> queuedKeys();

    void setHooks(HostHooks* hooks) { hooks_ = hooks; }
    void setClock(Clock clock);
    Microseconds now() const { return bus_.clock().now(); }
    uint32_t biosTicks();

    // For tests.
    uint8_t peek(uint32_t address) {
        Bus::HostAccess free(bus_);
        return bus_.read(address);
    }
    void poke(uint32_t address, uint8_t value) {
        Bus::HostAccess free(bus_);
        bus_.write(address, value);
    }
    FarAddress vector(uint8_t number);
    void setVector(uint8_t number, FarAddress handler);
    // Host code standing for an interrupt handler at a far address: a tick
    // that finds the 1Ch vector pointing there calls it (an empty one removes it).
    void setHostHandler(FarAddress address, std::function<void()> handler);
    const std::vector<uint8_t>& postCodes() const { return postCodes_; }
    // The program's port accesses, interrupt calls, CLI, STI and HLT, in
    // order, while tracing is on (the BIOS's own port accesses are not
    // included). Starting a trace clears the previous one.
    void setTracing(bool on);
    const std::vector<TraceEntry>& trace() const { return trace_; }
    const std::string& printed() const { return printed_; }
    bool interruptsEnabled() const { return interruptFlag_; }
    uint16_t codeSegment() const { return programSegment; }
    uint32_t imageBytes() const { return imageBytes_; }

    // The machine calls a program makes: the port and memory reads and
    // writes, the ones a program makes by the million, inline here; the
    // stores and moves in string_ops.cpp, the interrupts in machine.cpp and
    // services.cpp.
    [[gnu::always_inline]] void outb(uint16_t port, uint8_t value) {
        const bool colours = port == 0x3C0 || port == 0x3C8 || port == 0x3C9;
        if (paletteTouched_ && !colours) presentColours();
        boundary();
        record(TraceEntry::Kind::portWrite, port, value);
        bus_.out(port, value);
        if (colours) paletteTouched_ = paletteSinceStatusRead_ = true;
    }
    [[gnu::always_inline]] uint8_t inb(uint16_t port) {
        boundary();
        if (paletteSinceStatusRead_ && (port == 0x3DA || port == 0x3BA)) beginRetraceWait();
        const uint8_t value = bus_.in(port);
        record(TraceEntry::Kind::portRead, port, value);
        return value;
    }
    [[gnu::always_inline]] uint8_t peekb(uint16_t segment, uint16_t offset) {
        boundary();
        return bus_.read(Bus::linear(segment, offset));
    }
    void pokeb(uint16_t segment, uint16_t offset, uint8_t value);
    // String stores: one instruction boundary each, the bytes split where
    // an offset wraps within its segment.
    void storeString(uint16_t segment, uint16_t offset, uint16_t pattern, uint32_t bytes);
    void moveString(uint16_t dstSegment, uint16_t dstOffset, uint16_t srcSegment, uint16_t srcOffset, uint32_t bytes);
    void biosInt(uint8_t vector, Registers& regs);
    void disableInterrupts();
    void enableInterrupts();
    void halt();

    static Machine& active() {
        if (!active_) noActiveMachine();
        return *active_;
    }
    // Makes this the machine that programs reach (a new machine takes them over).
    void makeActive();

private:
    static inline Machine* active_ = nullptr;  // the newest live machine, or the one made active
    [[noreturn]] static void noActiveMachine();
    void powerOn();
    // An instruction boundary: pending interrupts are taken here. `calls`
    // counts towards the next host poll (a string store counts its bytes).
    // Inline even where the sanitizers' checks make the compiler think it too big.
    [[gnu::always_inline]] void boundary(uint32_t calls = 1) {
        callsSincePoll_ += calls;
        if (callsSincePoll_ >= pollInterval || bus_.clock().now() >= attentionAt_) pollAndInterrupt();
    }
    // When a boundary must look at the interrupts: the next tick, and while
    // interrupts can be taken the first scheduled key, or at once when a
    // tick request waits. Called whenever one of those changes.
    void updateAttention();
    void pollAndInterrupt();
    static constexpr uint32_t pollInterval = 4096;  // machine calls between two host polls
    void serviceInterrupts();
    void waitForInterrupt();  // HLT: sleeps to the next tick or scheduled key, takes it
    void tick();
    void deliverScheduledKeys();
    bool storeKey(Keystroke key);
    bool takeKey(Keystroke& key, bool remove);
    void keyboardService(Registers& regs);
    void dosService(Registers& regs);
    void timeService(Registers& regs);
    void poll();
    // The first port write after colour changes, and the first status read.
    void presentColours();
    void beginRetraceWait();

    Bus bus_;
    std::unique_ptr<VideoBios> videoBios_;
    HostHooks* hooks_ = nullptr;
    bool interruptFlag_ = true;
    bool inInterrupt_ = false;
    bool tickPending_ = false;
    Microseconds nextTick_ = tickPeriod;
    Microseconds attentionAt_ = tickPeriod;
    std::multimap<Microseconds, Keystroke> scheduledKeys_;
    std::map<uint32_t, std::function<void()>> hostHandlers_;
    std::vector<uint8_t> postCodes_;
    bool tracing_ = false;
    std::vector<TraceEntry> trace_;
    // Every machine call passes here: the test stays inline, the entry does not.
    [[gnu::always_inline]] void record(TraceEntry::Kind kind, uint16_t number, uint16_t value) {
        if (tracing_) [[unlikely]]
            recordEntry(kind, number, value);
    }
    void recordEntry(TraceEntry::Kind kind, uint16_t number, uint16_t value);
    std::string printed_;
    uint32_t imageBytes_ = 0;
    uint32_t callsSincePoll_ = 0;
    bool paletteTouched_ = false;          // palette ports written since the last poll
    bool paletteSinceStatusRead_ = false;  // ... since the last input status read
};

}  // namespace emu
