// Which emulated machine shows a picture: the one named with --machine (its
// name in any case, or an adapter name of mkpicshow's --for), or, for
// --machine=auto, the one whose card shows the picture whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace picshow {

// The name --machine asks for the machine chosen by the picture.
constexpr std::string_view automaticMachine = "auto";

// The machine that `name` stands for ("auto" included), by the machine
// names in any case and the adapter names of mkpicshow's --for; nothing
// when it names none of `machines`.
std::optional<std::string> machineNamed(std::string_view name, std::span<const std::string_view> machines);

// The names beside the machines' own that --machine takes, for --help.
std::string machineAliases();

struct MachineChoice {
    std::string machine;
    std::string addedSwitch;  // put on the DOS command line, with its blank: " /TNG"
    std::string reason;       // why, for -v
};

// The machine for `picture` run with `commandTail`: the card an adapter
// switch names (the last one, as the viewer reads them); else the VGA for
// what modes 13h and 12h hold, the Tseng Labs super VGA with /TNG for a
// 256-colour picture larger than 320x200, the CGA (640x200) or Hercules
// (720x348) for a black and white picture that they hold.
MachineChoice chooseMachine(std::span<const uint8_t> picture, std::string_view commandTail);

// The adapter switch (as the tail has it, "/TNG") that the last one in
// `commandTail` is and the machine whose card it drives; nothing without one.
struct AdapterSwitch {
    std::string text;
    std::string_view machine;
};
std::optional<AdapterSwitch> lastAdapterSwitch(std::string_view commandTail);

// The switch starts that the viewer reads in `commandTail`, up to a "?" or
// /VER, which end the program: where each stands and its four characters as
// the viewer compares them, letters in upper case.
struct SwitchRead {
    std::size_t at;
    std::string text;
};
std::vector<SwitchRead> switchesRead(std::string_view commandTail);

// Whether the key that ends the wait stays in the keyboard buffer: a timed
// wait (/Wnn above 0) that /KEY lets a key cut short.
bool keyStaysAfterWait(std::string_view commandTail);

}  // namespace picshow
