// DOS: loading an MZ program behind its program segment prefix, print, exit,
// PSP.
#include "viewer/platform/pc.h"
#include "tests/emulator/machine_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace emu::testing {
namespace {

// A minimal MZ file: 32-byte header (2 paragraphs) with `relocations`
// entries, then `image`.
std::vector<uint8_t> mzFile(const std::vector<uint8_t>& image,
                            std::vector<std::pair<uint16_t, uint16_t>> relocations = {}) {
    std::vector<uint8_t> header(64, 0);
    auto put = [&](std::size_t at, uint16_t v) {
        header[at] = uint8_t(v);
        header[at + 1] = uint8_t(v >> 8);
    };
    const std::size_t total = header.size() + image.size();
    header[0] = 'M';
    header[1] = 'Z';
    put(2, uint16_t(total % 512));
    put(4, uint16_t((total + 511) / 512));
    put(6, uint16_t(relocations.size()));
    put(8, 4);  // 64-byte header
    put(0x18, 0x28);
    for (std::size_t i = 0; i < relocations.size(); ++i) {
        put(0x28 + 4 * i, relocations[i].first);
        put(0x2A + 4 * i, relocations[i].second);
    }
    header.resize(total);
    std::copy(image.begin(), image.end(), header.begin() + 64);
    return header;
}

TEST(Load, ImageAtOffsetZeroOfTheProgramSegment) {
    auto m = makeMachine("vga");
    std::vector<uint8_t> image(70000);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7 + 3);
    m->load(mzFile(image), "");
    EXPECT_EQ(pc::imageBytes(), 70000u);
    const uint16_t cs = pc::codeSegment();
    EXPECT_EQ(pc::peekb(cs, 0), image[0]);
    EXPECT_EQ(pc::peekb(cs, 0xFFFF), image[0xFFFF]);
    EXPECT_EQ(pc::peekb(uint16_t(cs + 0x1000), 69999 - 0x10000), image[69999]);
}

TEST(Load, RelocationsGetTheLoadSegment) {
    auto m = makeMachine("vga");
    m->load(mzFile({0x00, 0x00, 0x34, 0x12}, {{2, 0}}), "");
    EXPECT_EQ(pc::peekw(pc::codeSegment(), 0), 0x0000);
    EXPECT_EQ(pc::peekw(pc::codeSegment(), 2), uint16_t(0x1234 + pc::codeSegment()));
}

TEST(Load, RefusesWhatIsNotAnExecutable) {
    auto m = makeMachine("vga");
    std::vector<uint8_t> text(100, 'x');
    EXPECT_THROW(m->load(text, ""), std::invalid_argument);
    auto file = mzFile({1, 2, 3});
    file[8] = 0x40;  // header longer than the file
    EXPECT_THROW(m->load(file, ""), std::invalid_argument);
    EXPECT_THROW(m->load(mzFile(std::vector<uint8_t>(0x9A000)), ""), std::length_error);
}

TEST(ProgramSegmentPrefix, HoldsTheCommandTail) {
    struct Case {
        std::string tail;
        std::size_t kept;
    };
    const Case cases[] = {{"", 0}, {" /W05 /KEY", 10}, {std::string(130, 'x'), 126}};
    for (const auto& c : cases) {
        auto m = makeMachine("vga");
        m->load(mzFile({0x90}), c.tail);
        const uint16_t psp = interrupt(0x21, 0x6200).bx;
        EXPECT_EQ(psp + 0x10, pc::codeSegment());
        EXPECT_EQ(pc::peekw(psp, 0), 0x20CD);  // INT 20h
        ASSERT_EQ(pc::peekb(psp, 0x80), c.kept);
        for (std::size_t i = 0; i < c.kept; ++i) EXPECT_EQ(pc::peekb(psp, uint16_t(0x81 + i)), uint8_t(c.tail[i]));
        EXPECT_EQ(pc::peekb(psp, uint16_t(0x81 + c.kept)), 0x0D);
    }
}

TEST(Print, StopsAtTheDollar) {
    struct Hooks : HostHooks {
        std::string out;
        void print(std::string_view t) override { out += t; }
    } hooks;
    auto m = makeMachine("vga");
    m->setHooks(&hooks);
    pc::Registers r;
    r.ax = 0x0900;
    char text[] = "No graphics card available\r\n$not this";
    r.data = text;
    pc::biosInt(0x21, r);
    const char inMemory[] = "seg:off\r\n$";
    for (uint16_t i = 0; i < sizeof inMemory; ++i) pc::pokeb(0x2000, uint16_t(0x10 + i), uint8_t(inMemory[i]));
    r = {};
    r.ax = 0x0900;
    r.ds = 0x2000;
    r.dx = 0x10;
    pc::biosInt(0x21, r);
    EXPECT_EQ(hooks.out, "No graphics card available\r\nseg:off\r\n");
    EXPECT_EQ(m->printed(), hooks.out);
}

TEST(Exit, CarriesTheCode) {
    auto m = makeMachine("vga");
    for (int code : {0, 1, 2, 27, 255}) {
        try {
            interrupt(0x21, uint16_t(0x4C00 | code));
            ADD_FAILURE() << "no exit";
        } catch (const ProgramExit& e) {
            EXPECT_EQ(e.code, code);
        }
    }
}

TEST(ActiveMachine, TheNewestTakesThePcCalls) {
    auto first = makeMachine("vga");
    pc::pokeb(0x3000, 0, 1);
    {
        auto second = makeMachine("ega");
        pc::pokeb(0x3000, 0, 2);
        EXPECT_EQ(first->peek(0x30000), 1);
        EXPECT_EQ(second->peek(0x30000), 2);
    }
    EXPECT_EQ(pc::peekb(0x3000, 0), 1);  // back to the first
}

}  // namespace
}  // namespace emu::testing

namespace emu::testing {
namespace {

TEST(ActiveMachine, OutlivingMachineTakesOverWhateverTheOrder) {
    auto first = makeMachine("vga");
    auto second = makeMachine("ega");
    first.reset();  // not the active one
    pc::pokeb(0x3000, 0, 7);
    EXPECT_EQ(second->peek(0x30000), 7);
    second.reset();
    EXPECT_THROW(pc::peekb(0, 0), std::logic_error);
    auto third = makeMachine("vga");
    auto fourth = makeMachine("vga");
    third->makeActive();
    pc::pokeb(0x3000, 0, 9);
    EXPECT_EQ(third->peek(0x30000), 9);
    EXPECT_EQ(fourth->peek(0x30000), 0);
}

}  // namespace
}  // namespace emu::testing
