#include "frontends/pc_keyboard.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace picshow {
namespace {

constexpr BiosKey none{0, 0};

// One key of the US PC keyboard: its make code and what INT 16h AH=00h hands
// over for it alone, with Shift, with Ctrl and with Alt. Scan code 0 marks a
// combination that the BIOS throws away. Keypad keys are marked: NumLock and
// Shift turn them into digits, and no character search picks them.
struct PcKey {
    uint8_t make;
    BiosKey plain, shift, ctrl, alt;
    bool keypad = false;
};

// clang-format off
constexpr std::array pcKeys{
    PcKey{0x01, {0x1B, 0x01}, {0x1B, 0x01}, {0x1B, 0x01}, none},  // Esc
    PcKey{0x02, {'1', 0x02}, {'!', 0x02}, none, {0, 0x78}},
    PcKey{0x03, {'2', 0x03}, {'@', 0x03}, {0x00, 0x03}, {0, 0x79}},
    PcKey{0x04, {'3', 0x04}, {'#', 0x04}, none, {0, 0x7A}},
    PcKey{0x05, {'4', 0x05}, {'$', 0x05}, none, {0, 0x7B}},
    PcKey{0x06, {'5', 0x06}, {'%', 0x06}, none, {0, 0x7C}},
    PcKey{0x07, {'6', 0x07}, {'^', 0x07}, {0x1E, 0x07}, {0, 0x7D}},
    PcKey{0x08, {'7', 0x08}, {'&', 0x08}, none, {0, 0x7E}},
    PcKey{0x09, {'8', 0x09}, {'*', 0x09}, none, {0, 0x7F}},
    PcKey{0x0A, {'9', 0x0A}, {'(', 0x0A}, none, {0, 0x80}},
    PcKey{0x0B, {'0', 0x0B}, {')', 0x0B}, none, {0, 0x81}},
    PcKey{0x0C, {'-', 0x0C}, {'_', 0x0C}, {0x1F, 0x0C}, {0, 0x82}},
    PcKey{0x0D, {'=', 0x0D}, {'+', 0x0D}, none, {0, 0x83}},
    PcKey{0x0E, {0x08, 0x0E}, {0x08, 0x0E}, {0x7F, 0x0E}, none},  // Backspace
    PcKey{0x0F, {0x09, 0x0F}, {0x00, 0x0F}, none, none},          // Tab
    PcKey{0x10, {'q', 0x10}, {'Q', 0x10}, {0x11, 0x10}, {0, 0x10}},
    PcKey{0x11, {'w', 0x11}, {'W', 0x11}, {0x17, 0x11}, {0, 0x11}},
    PcKey{0x12, {'e', 0x12}, {'E', 0x12}, {0x05, 0x12}, {0, 0x12}},
    PcKey{0x13, {'r', 0x13}, {'R', 0x13}, {0x12, 0x13}, {0, 0x13}},
    PcKey{0x14, {'t', 0x14}, {'T', 0x14}, {0x14, 0x14}, {0, 0x14}},
    PcKey{0x15, {'y', 0x15}, {'Y', 0x15}, {0x19, 0x15}, {0, 0x15}},
    PcKey{0x16, {'u', 0x16}, {'U', 0x16}, {0x15, 0x16}, {0, 0x16}},
    PcKey{0x17, {'i', 0x17}, {'I', 0x17}, {0x09, 0x17}, {0, 0x17}},
    PcKey{0x18, {'o', 0x18}, {'O', 0x18}, {0x0F, 0x18}, {0, 0x18}},
    PcKey{0x19, {'p', 0x19}, {'P', 0x19}, {0x10, 0x19}, {0, 0x19}},
    PcKey{0x1A, {'[', 0x1A}, {'{', 0x1A}, {0x1B, 0x1A}, none},
    PcKey{0x1B, {']', 0x1B}, {'}', 0x1B}, {0x1D, 0x1B}, none},
    PcKey{0x1C, {0x0D, 0x1C}, {0x0D, 0x1C}, {0x0A, 0x1C}, none},  // Enter
    PcKey{0x1E, {'a', 0x1E}, {'A', 0x1E}, {0x01, 0x1E}, {0, 0x1E}},
    PcKey{0x1F, {'s', 0x1F}, {'S', 0x1F}, {0x13, 0x1F}, {0, 0x1F}},
    PcKey{0x20, {'d', 0x20}, {'D', 0x20}, {0x04, 0x20}, {0, 0x20}},
    PcKey{0x21, {'f', 0x21}, {'F', 0x21}, {0x06, 0x21}, {0, 0x21}},
    PcKey{0x22, {'g', 0x22}, {'G', 0x22}, {0x07, 0x22}, {0, 0x22}},
    PcKey{0x23, {'h', 0x23}, {'H', 0x23}, {0x08, 0x23}, {0, 0x23}},
    PcKey{0x24, {'j', 0x24}, {'J', 0x24}, {0x0A, 0x24}, {0, 0x24}},
    PcKey{0x25, {'k', 0x25}, {'K', 0x25}, {0x0B, 0x25}, {0, 0x25}},
    PcKey{0x26, {'l', 0x26}, {'L', 0x26}, {0x0C, 0x26}, {0, 0x26}},
    PcKey{0x27, {';', 0x27}, {':', 0x27}, none, none},
    PcKey{0x28, {'\'', 0x28}, {'"', 0x28}, none, none},
    PcKey{0x29, {'`', 0x29}, {'~', 0x29}, none, none},
    PcKey{0x2B, {'\\', 0x2B}, {'|', 0x2B}, {0x1C, 0x2B}, none},
    PcKey{0x2C, {'z', 0x2C}, {'Z', 0x2C}, {0x1A, 0x2C}, {0, 0x2C}},
    PcKey{0x2D, {'x', 0x2D}, {'X', 0x2D}, {0x18, 0x2D}, {0, 0x2D}},
    PcKey{0x2E, {'c', 0x2E}, {'C', 0x2E}, {0x03, 0x2E}, {0, 0x2E}},
    PcKey{0x2F, {'v', 0x2F}, {'V', 0x2F}, {0x16, 0x2F}, {0, 0x2F}},
    PcKey{0x30, {'b', 0x30}, {'B', 0x30}, {0x02, 0x30}, {0, 0x30}},
    PcKey{0x31, {'n', 0x31}, {'N', 0x31}, {0x0E, 0x31}, {0, 0x31}},
    PcKey{0x32, {'m', 0x32}, {'M', 0x32}, {0x0D, 0x32}, {0, 0x32}},
    PcKey{0x33, {',', 0x33}, {'<', 0x33}, none, none},
    PcKey{0x34, {'.', 0x34}, {'>', 0x34}, none, none},
    PcKey{0x35, {'/', 0x35}, {'?', 0x35}, none, none},
    PcKey{0x37, {'*', 0x37}, {'*', 0x37}, none, none, true},       // keypad *
    PcKey{0x39, {' ', 0x39}, {' ', 0x39}, {' ', 0x39}, {' ', 0x39}},
    PcKey{0x3B, {0, 0x3B}, {0, 0x54}, {0, 0x5E}, {0, 0x68}},       // F1
    PcKey{0x3C, {0, 0x3C}, {0, 0x55}, {0, 0x5F}, {0, 0x69}},
    PcKey{0x3D, {0, 0x3D}, {0, 0x56}, {0, 0x60}, {0, 0x6A}},
    PcKey{0x3E, {0, 0x3E}, {0, 0x57}, {0, 0x61}, {0, 0x6B}},
    PcKey{0x3F, {0, 0x3F}, {0, 0x58}, {0, 0x62}, {0, 0x6C}},
    PcKey{0x40, {0, 0x40}, {0, 0x59}, {0, 0x63}, {0, 0x6D}},
    PcKey{0x41, {0, 0x41}, {0, 0x5A}, {0, 0x64}, {0, 0x6E}},
    PcKey{0x42, {0, 0x42}, {0, 0x5B}, {0, 0x65}, {0, 0x6F}},
    PcKey{0x43, {0, 0x43}, {0, 0x5C}, {0, 0x66}, {0, 0x70}},
    PcKey{0x44, {0, 0x44}, {0, 0x5D}, {0, 0x67}, {0, 0x71}},       // F10
    PcKey{0x47, {0, 0x47}, {'7', 0x47}, {0, 0x77}, none, true},    // Home / keypad 7
    PcKey{0x48, {0, 0x48}, {'8', 0x48}, none, none, true},         // Up / 8
    PcKey{0x49, {0, 0x49}, {'9', 0x49}, {0, 0x84}, none, true},    // PgUp / 9
    PcKey{0x4A, {'-', 0x4A}, {'-', 0x4A}, none, none, true},       // keypad -
    PcKey{0x4B, {0, 0x4B}, {'4', 0x4B}, {0, 0x73}, none, true},    // Left / 4
    PcKey{0x4C, none, {'5', 0x4C}, none, none, true},              // keypad 5
    PcKey{0x4D, {0, 0x4D}, {'6', 0x4D}, {0, 0x74}, none, true},    // Right / 6
    PcKey{0x4E, {'+', 0x4E}, {'+', 0x4E}, none, none, true},       // keypad +
    PcKey{0x4F, {0, 0x4F}, {'1', 0x4F}, {0, 0x75}, none, true},    // End / 1
    PcKey{0x50, {0, 0x50}, {'2', 0x50}, none, none, true},         // Down / 2
    PcKey{0x51, {0, 0x51}, {'3', 0x51}, {0, 0x76}, none, true},    // PgDn / 3
    PcKey{0x52, {0, 0x52}, {'0', 0x52}, none, none, true},         // Ins / 0
    PcKey{0x53, {0, 0x53}, {'.', 0x53}, none, none, true},         // Del / .
    PcKey{0x57, {0, 0x85}, {0, 0x87}, {0, 0x89}, {0, 0x8B}},       // F11
    PcKey{0x58, {0, 0x86}, {0, 0x88}, {0, 0x8A}, {0, 0x8C}},       // F12
};

struct KeyName {
    const char* name;
    uint8_t make;
};

constexpr std::array keyNames{
    KeyName{"enter", scan::enter},
    KeyName{"esc", scan::esc},
    KeyName{"space", scan::space},
    KeyName{"tab", scan::tab},
    KeyName{"backspace", scan::backspace},
    KeyName{"f1", scan::f1},
    KeyName{"f2", scan::f2},
    KeyName{"f3", scan::f3},
    KeyName{"f4", scan::f4},
    KeyName{"f5", scan::f5},
    KeyName{"f6", scan::f6},
    KeyName{"f7", scan::f7},
    KeyName{"f8", scan::f8},
    KeyName{"f9", scan::f9},
    KeyName{"f10", scan::f10},
    KeyName{"f11", scan::f11},
    KeyName{"f12", scan::f12},
    KeyName{"up", scan::up},
    KeyName{"down", scan::down},
    KeyName{"left", scan::left},
    KeyName{"right", scan::right},
    KeyName{"home", scan::home},
    KeyName{"end", scan::end},
    KeyName{"pgup", scan::pgUp},
    KeyName{"pgdn", scan::pgDn},
    KeyName{"ins", scan::ins},
    KeyName{"del", scan::del},
    KeyName{"comma", 0x33},
};
// clang-format on

const PcKey* findKey(uint8_t make) {
    const auto it = std::find_if(pcKeys.begin(), pcKeys.end(), [make](const PcKey& k) { return k.make == make; });
    return it == pcKeys.end() ? nullptr : &*it;
}

bool isLetterKey(const PcKey& key) { return key.plain.character >= 'a' && key.plain.character <= 'z'; }

// The cursor and number keys of the keypad: NumLock and Shift make digits
// (and the point on Del).
bool hasKeypadDigit(const PcKey& key) {
    const uint8_t c = key.shift.character;
    return key.keypad && ((c >= '0' && c <= '9') || c == '.');
}

std::optional<BiosKey> given(BiosKey key) {
    if (key.scanCode == 0) return std::nullopt;
    return key;
}

}  // namespace

std::optional<BiosKey> pcKeystroke(uint8_t makeCode, const KeyModifiers& modifiers) {
    const PcKey* key = findKey(makeCode);
    if (!key) return std::nullopt;
    // The BIOS looks at Alt first, then Ctrl, then the shift states.
    if (modifiers.alt) return given(key->alt);
    if (modifiers.ctrl) return given(key->ctrl);
    bool shifted = modifiers.shift;
    if (isLetterKey(*key) && modifiers.capsLock) shifted = !shifted;
    if (hasKeypadDigit(*key) && modifiers.numLock) shifted = !shifted;
    return given(shifted ? key->shift : key->plain);
}

std::optional<BiosKey> hostKeystroke(HostKey key, KeyModifiers modifiers) {
    modifiers.numLock = modifiers.numLock && key.keypad;
    if (!key.keypad && key.make >= scan::home && key.make <= scan::del) modifiers.shift = false;
    return pcKeystroke(key.make, modifiers);
}

std::optional<BiosKey> keystrokeForCharacter(uint8_t character) {
    if (character == 0) return pcKeystroke(0x03, {.ctrl = true});  // Ctrl-@
    for (BiosKey PcKey::*column : {&PcKey::plain, &PcKey::shift, &PcKey::ctrl})
        for (const PcKey& key : pcKeys)
            if (!key.keypad && (key.*column).scanCode != 0 && (key.*column).character == character) return key.*column;
    return std::nullopt;
}

std::optional<BiosKey> namedKeystroke(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const KeyName& entry : keyNames)
        if (lower == entry.name) return pcKeystroke(entry.make, {});
    return std::nullopt;
}

}  // namespace picshow
