#include "frontends/machine_choice.h"

#include <algorithm>
#include <cctype>

namespace picshow {
namespace {

// clang-format off
// The adapter switches and the machine whose card each drives.
constexpr struct {
    std::string_view name;
    std::string_view machine;
} adapterSwitches[] = {
    {"/CGA", "cga"},
    {"/EGA", "ega"},
    {"/VGA", "vga"},
    {"/HER", "hercules"},
    {"/PAR", "paradise"},
    {"/ATI", "ati"},
    {"/TRI", "trident"},
    {"/TNG", "tseng"},
    {"/OAK", "oak"},
};

// mkpicshow's --for names that are no machine's own.
constexpr struct {
    std::string_view alias;
    std::string_view machine;
} aliases[] = {
    {"svga", "tseng"},
};
// clang-format on

// The switches that end the viewer before it chooses a card.
constexpr std::string_view versionSwitch = "/VER";

// What the viewer's own switch scan reads: the four characters from a "/"
// or "?", letters in any case.
std::string switchAt(std::string_view tail, std::size_t at) {
    std::string text(tail.substr(at, 4));
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

uint16_t word(std::span<const uint8_t> bytes, std::size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<std::string> machineNamed(std::string_view name, std::span<const std::string_view> machines) {
    const std::string wanted = lowerCase(name);
    if (wanted == automaticMachine) return wanted;
    for (const auto& entry : aliases)
        if (entry.alias == wanted) return std::string(entry.machine);
    if (std::find(machines.begin(), machines.end(), wanted) != machines.end()) return wanted;
    return std::nullopt;
}

std::string machineAliases() {
    std::string text(automaticMachine);
    for (const auto& entry : aliases) text += ", " + std::string(entry.alias) + " (" + std::string(entry.machine) + ")";
    return text;
}

std::vector<SwitchRead> switchesRead(std::string_view tail) {
    std::vector<SwitchRead> read;
    for (std::size_t at = 0; at < tail.size();) {
        if (tail[at] != '/' && tail[at] != '?') {
            ++at;
            continue;
        }
        const std::string text = switchAt(tail, at);
        if (tail[at] == '?' || text == versionSwitch) break;
        read.push_back({at, text});
        at += 4;
    }
    return read;
}

std::optional<AdapterSwitch> lastAdapterSwitch(std::string_view tail) {
    std::optional<AdapterSwitch> last;
    for (const SwitchRead& read : switchesRead(tail))
        for (const auto& entry : adapterSwitches)
            if (read.text == entry.name) last = AdapterSwitch{std::string(tail.substr(read.at, 4)), entry.machine};
    return last;
}

bool keyStaysAfterWait(std::string_view tail) {
    bool keyEnds = false;
    int seconds = -1;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (const SwitchRead& read : switchesRead(tail)) {
        if (read.text == "/KEY") keyEnds = true;
        if (read.text.starts_with("/W") && read.text.size() > 2 && digit(read.text[2]))
            seconds = read.text.size() > 3 && digit(read.text[3]) ? (read.text[2] - '0') * 10 + (read.text[3] - '0')
                                                                  : read.text[2] - '0';
    }
    return keyEnds && seconds > 0;
}

MachineChoice chooseMachine(std::span<const uint8_t> picture, std::string_view commandTail) {
    if (const auto chosen = lastAdapterSwitch(commandTail))
        return {std::string(chosen->machine), "", "the card that " + chosen->text + " names"};
    // The descriptor, at image offsets 0Bh to 12h behind the 64-byte header.
    constexpr std::size_t descriptor = 64;
    if (picture.size() < descriptor + 0x13) return {"vga", "", "no picture descriptor"};
    const unsigned width = word(picture, descriptor + 0x0B), height = word(picture, descriptor + 0x0D);
    const int bits = int16_t(word(picture, descriptor + 0x11));
    const std::string shape = std::to_string(width) + "x" + std::to_string(height) + " in " +
                              (bits > 4 ? std::string("256") : std::to_string(1 << std::clamp(bits, 1, 4))) +
                              " colours";
    if (bits > 4 && (width > 320 || height > 200))
        return {"tseng", " /TNG", shape + ", larger than 320x200: the super VGA's 640x480"};
    // One bit a pixel is black and white only on the CGA and Hercules cards
    // (the EGA and VGA show it in their own first two colours).
    if (bits == 1 && width <= 640 && height <= 200)
        return {"cga", "", shape + ": the CGA's 640x200 in black and white"};
    if (bits == 1 && width <= 720 && height <= 348)
        return {"hercules", "", shape + ": the Hercules card's 720x348 in black and white"};
    return {"vga", "", shape + ": the VGA"};
}

}  // namespace picshow
