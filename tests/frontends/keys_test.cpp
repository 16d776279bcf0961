// Keystrokes as the PC BIOS hands them over (character, scan code), from key
// names, from SDL's keys with their shift states and from the byte
// sequences that terminals send. The expected pairs are those of the IBM
// PC/AT BIOS keyboard tables.
#include "frontends/picshow_options.h"
#include "frontends/pc_keyboard.h"
#include "frontends/sdl_keys.h"
#include "frontends/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace picshow {

void PrintTo(const BiosKey& key, std::ostream* os) {
    *os << "{char " << int(key.character) << ", scan 0x" << std::hex << int(key.scanCode) << std::dec << "}";
}

namespace {

struct NameCase {
    std::string item;
    BiosKey key;
};

class KeyListItem : public testing::TestWithParam<NameCase> {};

TEST_P(KeyListItem, GivesTheBiosKeystroke) {
    std::string error;
    const auto keys = parseKeyList(GetParam().item, error);
    ASSERT_TRUE(keys) << error;
    ASSERT_EQ(keys->size(), 1u);
    EXPECT_EQ(keys->front(), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Names, KeyListItem,
    testing::Values(NameCase{"enter", {0x0D, 0x1C}}, NameCase{"esc", {0x1B, 0x01}}, NameCase{"space", {0x20, 0x39}},
                    NameCase{"tab", {0x09, 0x0F}}, NameCase{"backspace", {0x08, 0x0E}}, NameCase{"f1", {0x00, 0x3B}},
                    NameCase{"f2", {0x00, 0x3C}}, NameCase{"f9", {0x00, 0x43}}, NameCase{"f10", {0x00, 0x44}},
                    NameCase{"F1", {0x00, 0x3B}}, NameCase{"up", {0x00, 0x48}}, NameCase{"down", {0x00, 0x50}},
                    NameCase{"left", {0x00, 0x4B}}, NameCase{"right", {0x00, 0x4D}}, NameCase{"home", {0x00, 0x47}},
                    NameCase{"end", {0x00, 0x4F}}, NameCase{"pgup", {0x00, 0x49}}, NameCase{"pgdn", {0x00, 0x51}},
                    NameCase{"ins", {0x00, 0x52}}, NameCase{"del", {0x00, 0x53}}, NameCase{"comma", {0x2C, 0x33}}));

INSTANTIATE_TEST_SUITE_P(
    Characters, KeyListItem,
    testing::Values(NameCase{"a", {0x61, 0x1E}}, NameCase{"A", {0x41, 0x1E}}, NameCase{"z", {0x7A, 0x2C}},
                    NameCase{"q", {0x71, 0x10}}, NameCase{"m", {0x6D, 0x32}}, NameCase{"1", {0x31, 0x02}},
                    NameCase{"0", {0x30, 0x0B}}, NameCase{"!", {0x21, 0x02}}, NameCase{"@", {0x40, 0x03}},
                    NameCase{"?", {0x3F, 0x35}}, NameCase{"/", {0x2F, 0x35}}, NameCase{" ", {0x20, 0x39}},
                    NameCase{"*", {0x2A, 0x09}}, NameCase{"-", {0x2D, 0x0C}}, NameCase{"+", {0x2B, 0x0D}},
                    NameCase{"\"", {0x22, 0x28}}, NameCase{"~", {0x7E, 0x29}}, NameCase{"\\", {0x5C, 0x2B}}));

TEST(KeyList, KeepsTheOrderTyped) {
    std::string error;
    const auto keys = parseKeyList("x,enter,f1,X", error);
    ASSERT_TRUE(keys) << error;
    EXPECT_EQ(*keys, (std::vector<BiosKey>{{0x78, 0x2D}, {0x0D, 0x1C}, {0x00, 0x3B}, {0x58, 0x2D}}));
}

TEST(KeyList, RefusesUnknownNamesAndEmptyItems) {
    for (const char* list : {"enter,", ",a", "f13", "ctrl", "\xc3\xa9", "\x80"}) {
        std::string error;
        EXPECT_FALSE(parseKeyList(list, error)) << list;
        EXPECT_FALSE(error.empty()) << list;
    }
}

struct SdlCase {
    SDL_Scancode key;
    uint16_t modifiers;
    std::optional<BiosKey> expected;
};

class SdlKey : public testing::TestWithParam<SdlCase> {};

TEST_P(SdlKey, GivesThePcKeystroke) {
    EXPECT_EQ(biosKeyFromSdl(GetParam().key, GetParam().modifiers), GetParam().expected);
}

constexpr uint16_t noMod = KMOD_NONE;

INSTANTIATE_TEST_SUITE_P(
    Keys, SdlKey,
    testing::Values(
        SdlCase{SDL_SCANCODE_A, noMod, BiosKey{0x61, 0x1E}}, SdlCase{SDL_SCANCODE_A, KMOD_LSHIFT, BiosKey{0x41, 0x1E}},
        SdlCase{SDL_SCANCODE_A, KMOD_CAPS, BiosKey{0x41, 0x1E}},
        SdlCase{SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, BiosKey{0x61, 0x1E}},
        SdlCase{SDL_SCANCODE_A, KMOD_LCTRL, BiosKey{0x01, 0x1E}},
        SdlCase{SDL_SCANCODE_Z, KMOD_RCTRL, BiosKey{0x1A, 0x2C}},
        SdlCase{SDL_SCANCODE_A, KMOD_LALT, BiosKey{0x00, 0x1E}},
        SdlCase{SDL_SCANCODE_RETURN, noMod, BiosKey{0x0D, 0x1C}},
        SdlCase{SDL_SCANCODE_RETURN, KMOD_LCTRL, BiosKey{0x0A, 0x1C}},
        SdlCase{SDL_SCANCODE_KP_ENTER, noMod, BiosKey{0x0D, 0x1C}},
        SdlCase{SDL_SCANCODE_ESCAPE, noMod, BiosKey{0x1B, 0x01}},
        SdlCase{SDL_SCANCODE_SPACE, noMod, BiosKey{0x20, 0x39}},
        SdlCase{SDL_SCANCODE_BACKSPACE, noMod, BiosKey{0x08, 0x0E}},
        SdlCase{SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, BiosKey{0x7F, 0x0E}},
        SdlCase{SDL_SCANCODE_TAB, noMod, BiosKey{0x09, 0x0F}},
        SdlCase{SDL_SCANCODE_TAB, KMOD_LSHIFT, BiosKey{0x00, 0x0F}},
        SdlCase{SDL_SCANCODE_1, KMOD_LSHIFT, BiosKey{0x21, 0x02}},
        SdlCase{SDL_SCANCODE_1, KMOD_LCTRL, std::nullopt},  // the BIOS ignores Ctrl-1
        SdlCase{SDL_SCANCODE_2, KMOD_LCTRL, BiosKey{0x00, 0x03}},
        SdlCase{SDL_SCANCODE_6, KMOD_LCTRL, BiosKey{0x1E, 0x07}},
        SdlCase{SDL_SCANCODE_MINUS, KMOD_LCTRL, BiosKey{0x1F, 0x0C}},
        SdlCase{SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, BiosKey{0x1B, 0x1A}},
        SdlCase{SDL_SCANCODE_1, KMOD_LALT, BiosKey{0x00, 0x78}},
        SdlCase{SDL_SCANCODE_SLASH, KMOD_LSHIFT, BiosKey{0x3F, 0x35}},
        SdlCase{SDL_SCANCODE_F1, noMod, BiosKey{0x00, 0x3B}},
        SdlCase{SDL_SCANCODE_F1, KMOD_LSHIFT, BiosKey{0x00, 0x54}},
        SdlCase{SDL_SCANCODE_F1, KMOD_LCTRL, BiosKey{0x00, 0x5E}},
        SdlCase{SDL_SCANCODE_F1, KMOD_LALT, BiosKey{0x00, 0x68}}, SdlCase{SDL_SCANCODE_F10, noMod, BiosKey{0x00, 0x44}},
        SdlCase{SDL_SCANCODE_F11, noMod, BiosKey{0x00, 0x85}}, SdlCase{SDL_SCANCODE_F12, noMod, BiosKey{0x00, 0x86}},
        SdlCase{SDL_SCANCODE_UP, noMod, BiosKey{0x00, 0x48}},
        SdlCase{SDL_SCANCODE_UP, KMOD_LSHIFT, BiosKey{0x00, 0x48}},  // the grey cursor keys give no digits
        SdlCase{SDL_SCANCODE_HOME, KMOD_NUM, BiosKey{0x00, 0x47}},
        SdlCase{SDL_SCANCODE_HOME, KMOD_LCTRL, BiosKey{0x00, 0x77}},
        SdlCase{SDL_SCANCODE_LEFT, KMOD_LCTRL, BiosKey{0x00, 0x73}},
        SdlCase{SDL_SCANCODE_PAGEDOWN, noMod, BiosKey{0x00, 0x51}},
        SdlCase{SDL_SCANCODE_DELETE, noMod, BiosKey{0x00, 0x53}},
        SdlCase{SDL_SCANCODE_KP_8, noMod, BiosKey{0x00, 0x48}},
        SdlCase{SDL_SCANCODE_KP_8, KMOD_NUM, BiosKey{0x38, 0x48}},
        SdlCase{SDL_SCANCODE_KP_8, KMOD_LSHIFT, BiosKey{0x38, 0x48}},
        SdlCase{SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, BiosKey{0x00, 0x48}},
        SdlCase{SDL_SCANCODE_KP_PERIOD, KMOD_NUM, BiosKey{0x2E, 0x53}},
        SdlCase{SDL_SCANCODE_KP_MINUS, noMod, BiosKey{0x2D, 0x4A}}, SdlCase{SDL_SCANCODE_LSHIFT, noMod, std::nullopt},
        SdlCase{SDL_SCANCODE_CAPSLOCK, noMod, std::nullopt}));

// Bytes from the terminal, fed in chunks with a pause after each.
struct TerminalCase {
    std::vector<std::string> chunks;
    std::vector<BiosKey> expected;
};

class TerminalBytes : public testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalBytes, DecodeToBiosKeystrokes) {
    TerminalKeyDecoder decoder;
    std::vector<BiosKey> keys;
    for (const std::string& chunk : GetParam().chunks) {
        for (char byte : chunk) decoder.feed(uint8_t(byte));
        decoder.pauseElapsed();
        while (const auto key = decoder.next()) keys.push_back(*key);
    }
    EXPECT_EQ(keys, GetParam().expected);
}

const BiosKey up{0, 0x48}, down{0, 0x50}, esc{0x1B, 0x01}, letterA{0x61, 0x1E};

INSTANTIATE_TEST_SUITE_P(
    Sequences, TerminalBytes,
    testing::Values(TerminalCase{{"a"}, {letterA}}, TerminalCase{{"Ab"}, {{0x41, 0x1E}, {0x62, 0x30}}},
                    TerminalCase{{"\r"}, {{0x0D, 0x1C}}}, TerminalCase{{"\n"}, {{0x0D, 0x1C}}},
                    TerminalCase{{"\x7f"}, {{0x08, 0x0E}}}, TerminalCase{{"\x08"}, {{0x08, 0x0E}}},
                    TerminalCase{{"\t"}, {{0x09, 0x0F}}}, TerminalCase{{"\x01"}, {{0x01, 0x1E}}},
                    TerminalCase{{"\x03"}, {{0x03, 0x2E}}}, TerminalCase{{std::string(1, '\0')}, {{0x00, 0x03}}},
                    TerminalCase{{"\x1b"}, {esc}},  // a lone Esc, once the pause has passed
                    TerminalCase{{"\x1b", "\x1b"}, {esc, esc}}, TerminalCase{{"\x1b\x1b"}, {esc, esc}},
                    TerminalCase{{"\x1b", "a"}, {esc, letterA}},  // Esc, a pause, then a
                    TerminalCase{{"\x1b"
                                  "a"},
                                 {{0x00, 0x1E}}},  // Alt-a sent as Esc a
                    TerminalCase{{"\x1b[A"}, {up}}, TerminalCase{{"\x1bOA"}, {up}},
                    TerminalCase{{"\x1b[B\x1b[A"}, {down, up}}, TerminalCase{{"\x1b[C"}, {{0, 0x4D}}},
                    TerminalCase{{"\x1b[D"}, {{0, 0x4B}}}, TerminalCase{{"\x1b[H"}, {{0, 0x47}}},
                    TerminalCase{{"\x1bOH"}, {{0, 0x47}}}, TerminalCase{{"\x1b[1~"}, {{0, 0x47}}},
                    TerminalCase{{"\x1b[7~"}, {{0, 0x47}}}, TerminalCase{{"\x1b[F"}, {{0, 0x4F}}},
                    TerminalCase{{"\x1b[4~"}, {{0, 0x4F}}}, TerminalCase{{"\x1b[2~"}, {{0, 0x52}}},
                    TerminalCase{{"\x1b[3~"}, {{0, 0x53}}}, TerminalCase{{"\x1b[5~"}, {{0, 0x49}}},
                    TerminalCase{{"\x1b[6~"}, {{0, 0x51}}}, TerminalCase{{"\x1bOP"}, {{0, 0x3B}}},
                    TerminalCase{{"\x1b[11~"}, {{0, 0x3B}}}, TerminalCase{{"\x1b[[A"}, {{0, 0x3B}}},
                    TerminalCase{{"\x1bOS"}, {{0, 0x3E}}}, TerminalCase{{"\x1b[15~"}, {{0, 0x3F}}},
                    TerminalCase{{"\x1b[17~"}, {{0, 0x40}}}, TerminalCase{{"\x1b[21~"}, {{0, 0x44}}},
                    TerminalCase{{"\x1b[23~"}, {{0, 0x85}}}, TerminalCase{{"\x1b[24~"}, {{0, 0x86}}},
                    TerminalCase{{"\x1b[Z"}, {{0, 0x0F}}},      // Shift-Tab
                    TerminalCase{{"\x1b[1;5D"}, {{0, 0x73}}},   // Ctrl-Left
                    TerminalCase{{"\x1b[1;5H"}, {{0, 0x77}}},   // Ctrl-Home
                    TerminalCase{{"\x1b[1;2P"}, {{0, 0x54}}},   // Shift-F1
                    TerminalCase{{"\x1b[15;5~"}, {{0, 0x62}}},  // Ctrl-F5
                    TerminalCase{{"\x1b[1;3B"}, {}},            // Alt-Down: the BIOS has none
                    TerminalCase{{"\x1b[99~a"}, {letterA}},     // unknown sequences are dropped
                    TerminalCase{{"\x1b[", "a"}, {letterA}},    // so are unfinished ones
                    TerminalCase{{"\x1b]11;rgb:0000/0000/0000\x07"
                                  "a"},
                                 {letterA}},  // a colour reply
                    TerminalCase{{"\x1b_Gi=1;OK\x1b\\"
                                  "a"},
                                 {letterA}},  // a graphics reply
                    TerminalCase{{"\x1bP>|xterm\x1b\\"
                                  "\x1b[A"},
                                 {up}},
                    TerminalCase{{"\x1b[?64;1;2;6;22c"
                                  "a"},
                                 {letterA}},                     // device attributes that came late
                    TerminalCase{{"\x1bOM"}, {{0x0D, 0x1C}}}));  // keypad Enter

TEST(TerminalBytes, AnEscWaitsForThePauseBeforeItCounts) {
    TerminalKeyDecoder decoder;
    decoder.feed(0x1B);
    EXPECT_TRUE(decoder.pending());
    EXPECT_FALSE(decoder.next());
    decoder.feed('[');
    decoder.feed('A');
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(decoder.next(), up);
}

// Strings the terminal starts (OSC, DCS, APC) and does not end as a reply
// would: bytes at the times given, the decoder's pause called every 20 ms of
// silence as picshow's display calls it. Keys typed after such a string
// count.
struct TimedBytes {
    int atMs;
    std::string bytes;  // one byte each atMs + 0, 1, ... ms; "" for silence
    int everyMs = 0;    // or one byte every everyMs
};

struct StringCase {
    const char* name;
    std::vector<TimedBytes> script;
    std::vector<BiosKey> expected;
};

std::vector<BiosKey> decodeTimed(const std::vector<TimedBytes>& script) {
    using Clock = TerminalKeyDecoder::Clock;
    const Clock::time_point start{};
    TerminalKeyDecoder decoder;
    std::vector<BiosKey> keys;
    int now = 0, lastByte = 0;
    auto idleUntil = [&](int until) {
        for (; now + 20 <= until; now += 20)
            if (decoder.pending() && now + 20 - lastByte >= int(host::terminal::escapePause.count()))
                decoder.pauseElapsed(start + std::chrono::milliseconds(now + 20));
        now = std::max(now, until);
    };
    for (const TimedBytes& part : script) {
        for (std::size_t i = 0; i < part.bytes.size(); ++i) {
            idleUntil(part.atMs + int(i) * part.everyMs);
            decoder.feed(uint8_t(part.bytes[i]), start + std::chrono::milliseconds(now));
            lastByte = now;
        }
        if (part.bytes.empty()) idleUntil(part.atMs);
        while (const auto key = decoder.next()) keys.push_back(*key);
    }
    idleUntil(now + 2000);
    while (const auto key = decoder.next()) keys.push_back(*key);
    return keys;
}

TEST(TerminalStrings, ThatNeverEndAreDroppedAndKeysCountAgain) {
    using host::terminal::longestStringBytes;
    const BiosKey letterB{0x62, 0x30};
    const std::string flood(longestStringBytes + 1, 'q');
    std::vector<BiosKey> lateKeys(11, {0x71, 0x10});  // the q of the last half second
    lateKeys.push_back(letterB);
    const StringCase cases[] = {
        {"an OSC title without its end, a key later", {{0, "\x1b]0;title"}, {300, "b"}}, {letterB}},
        {"a DCS without its end, a key later", {{0, "\x1bP1$r0m"}, {300, "b"}}, {letterB}},
        {"a kitty reply without its end, a key later", {{0, "\x1b_Gi=31;OK"}, {300, "b"}}, {letterB}},
        {"Esc typed inside the string", {{0, "\x1b]0;title"}, {50, "\x1b"}}, {{0x1B, 0x01}}},
        {"an arrow key inside the string", {{0, "\x1b_Gi=31;OK"}, {50, "\x1b[A"}}, {{0, 0x48}}},
        {"a string past the bound, at once", {{0, "\x1bP" + flood + "b"}}, {letterB}},
        {"a string that goes on for ever, a byte every 50 ms",
         {{0, "\x1b]" + std::string(30, 'q'), 50}, {1600, "b"}},
         lateKeys},
        {"a reply a byte every 40 ms, ended: no key", {{0, "\x1b]11;rgb:0/0/0\x1b\\", 40}, {800, "b"}}, {letterB}},
        {"an ended reply, then a key at once",
         {{0,
           "\x1b]11;rgb:0/0/0\x07"
           "b"}},
         {letterB}},
    };
    for (const StringCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(decodeTimed(test.script), test.expected);
    }
}

}  // namespace
}  // namespace picshow
