// picshow in a real window on a virtual X server (Xvfb): the window's
// contents against the PNG output of the same run, and keys typed with
// xdotool. Skipped when Xvfb, xdotool or ImageMagick's import are missing.
#include "tests/frontends/fixtures.h"
#include "tests/frontends/process.h"
#include "tests/frontends/virtual_display.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace picshow::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Whether the kernel drives a GPU here: picshow then draws its window with
// OpenGL, else with SDL's own software renderer.
bool gpuPresent() {
    if (!fs::exists("/dev/dri")) return false;
    for (const auto& node : fs::directory_iterator("/dev/dri"))
        if (node.path().filename().string().starts_with("renderD")) return true;
    return false;
}

// With a GPU, picshow's OpenGL under Xvfb is Mesa's software driver, which
// SDL unloads again when the window closes; under AddressSanitizer what the
// driver keeps allocated then looks leaked from an unknown module, which no
// suppression can name. Preloaded into picshow, the driver stays mapped and
// its memory reachable (and AddressSanitizer is told that its runtime is not
// the first library).
std::vector<std::string> openGlPreload() {
#ifdef MESA_SOFTWARE_DRIVER
    if (gpuPresent()) {
        const char* options = std::getenv("ASAN_OPTIONS");
        return {"LD_PRELOAD=" MESA_SOFTWARE_DRIVER,
                std::string("ASAN_OPTIONS=") + (options ? options : "") + ":verify_asan_link_order=0"};
    }
#endif
    return {};
}

class WindowTest : public OnVirtualDisplay<::testing::Test> {
protected:
    void SetUp() override {
        OnVirtualDisplay::SetUp();
        if (IsSkipped()) return;
        dir_ = temporaryDirectory();
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    std::vector<std::string> environment() const { return {"DISPLAY=" + displayName()}; }

    std::unique_ptr<Background> start(const std::vector<std::string>& args) {
        std::vector<std::string> argv{picshowPath(), "--display=window"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env = environment();
        for (std::string& entry : openGlPreload()) env.push_back(std::move(entry));
        return std::make_unique<Background>(argv, env);
    }

    // The id of the visible picshow window whose title matches `title`,
    // waiting up to 30 seconds.
    std::string window(const std::string& title = "picshow$") {
        const Result found = runProgram(
            {"timeout", "30", "xdotool", "search", "--sync", "--onlyvisible", "--name", title}, environment(), 40s);
        const std::string id = found.out.substr(0, found.out.find('\n'));
        return id;
    }

    Result xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return runProgram(args, environment());
    }

    std::optional<Image> screenshot(const std::string& id) {
        const std::string file = dir_ + "/shot.png";
        if (runProgram({"import", "-window", id, file}, environment()).status != 0) return std::nullopt;
        return decodePng(file);
    }

    std::string dir_;
};

// Window pixels at the centres of the screen pixels, scaled into the 4:3
// picture area, that differ from the screen.
std::size_t differingPixels(const Image& window, const Image& screen) {
    int width = window.width, height = window.width * 3 / 4;
    if (height > window.height) height = window.height, width = window.height * 4 / 3;
    const int left = (window.width - width) / 2, top = (window.height - height) / 2;
    std::size_t differing = 0;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
            const int wx = left + int((x + 0.5) * width / screen.width);
            const int wy = top + int((y + 0.5) * height / screen.height);
            if (window.at(wx, wy) != screen.at(x, y)) ++differing;
        }
    return differing;
}

struct ShapeCase {
    std::string machine;
    bool planar;
};

class WindowPicture : public WindowTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(WindowPicture, ShowsThePngOutputScaledToFourByThree) {
    const std::string picture = dir_ + "/picture.exe";
    writeBytes(picture, GetParam().planar ? planarPictureFile(640, 480) : readBytes(deliveredPicturePath()));
    const std::string png = dir_ + "/screen.png";
    const Result pngRun = runProgram({picshowPath(), "--picture=" + picture, "--machine=" + GetParam().machine,
                                      "--display=png:" + png, "--keys=enter"});
    ASSERT_EQ(pngRun.status, 13) << pngRun.err;
    const auto screen = decodePng(png);
    ASSERT_TRUE(screen);

    auto run = start({"--picture=" + picture, "--machine=" + GetParam().machine});
    const std::string id = window();
    ASSERT_FALSE(id.empty()) << "no window appeared";
    // The picture is complete once the wait begins; look until it is there.
    std::optional<Image> shot;
    std::size_t differing = screen->pixels.size();
    for (auto deadline = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < deadline;) {
        shot = screenshot(id);
        if (shot && shot->width >= 640) {
            differing = differingPixels(*shot, *screen);
            if (differing == 0) break;
        }
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width * 3, shot->height * 4) << shot->width << "x" << shot->height;
    EXPECT_EQ(differing, 0u);
    xdotool({"key", "--window", id, "Escape"});
    EXPECT_EQ(run->wait(20s), 27);
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowPicture,
                         ::testing::Values(ShapeCase{"vga", false},  // 320 by 200 shown at 4:3
                                           ShapeCase{"vga", true}));

// Without a GPU, OpenGL would be Mesa's software rasteriser, some 90 MB of
// libraries; the window is drawn by SDL's own software renderer instead.
TEST_F(WindowTest, LoadsNoOpenGlWhereThereIsNoGpu) {
    if (const char* preload = std::getenv("LD_PRELOAD"); preload && *preload)
        GTEST_SKIP() << "libraries preloaded by the environment: " << preload;
    if (gpuPresent()) GTEST_SKIP() << "a GPU is here";
    auto run = start({});
    const std::string id = window();
    ASSERT_FALSE(id.empty()) << "no window appeared";
    const auto maps = readBytes("/proc/" + std::to_string(run->pid()) + "/maps");
    const std::string mapped(maps.begin(), maps.end());
    EXPECT_NE(mapped.find("libSDL2"), std::string::npos);
    for (const char* library : {"libGL", "libEGL", "libLLVM", "swrast_dri"})
        EXPECT_EQ(mapped.find(library), std::string::npos) << library << " is loaded";
    xdotool({"key", "--window", id, "Escape"});
    EXPECT_EQ(run->wait(20s), 27);
}

struct KeyCase {
    std::string key;  // as xdotool names it
    int status;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.key << " -> " << c.status; }

class WindowKey : public WindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(WindowKey, EndsTheWaitWithItsCode) {
    auto run = start({});
    const std::string id = window();
    ASSERT_FALSE(id.empty()) << "no window appeared";
    xdotool({"key", "--window", id, GetParam().key});
    EXPECT_EQ(run->wait(20s), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowKey,
                         ::testing::Values(KeyCase{"Return", 13}, KeyCase{"Escape", 27}, KeyCase{"F1", 0},
                                           KeyCase{"a", 97}, KeyCase{"shift+a", 65}, KeyCase{"ctrl+c", 3},
                                           KeyCase{"space", 32}, KeyCase{"Up", 0}));

TEST_F(WindowTest, AKeyCutsATimedWaitShort) {
    // Without the key the wait would run out with status 0.
    auto run = start({"/W30", "/KEY"});
    const std::string id = window();
    ASSERT_FALSE(id.empty()) << "no window appeared";
    std::this_thread::sleep_for(1s);
    xdotool({"key", "--window", id, "q"});
    EXPECT_EQ(run->wait(20s), 113);
}

TEST_F(WindowTest, AQuitRequestEndsTheWaitAsEscDoes) {
    // SDL turns SIGTERM into the same quit request as the window's close button.
    auto run = start({});
    ASSERT_FALSE(window().empty()) << "no window appeared";
    kill(run->pid(), SIGTERM);
    EXPECT_EQ(run->wait(20s), 27);
}

TEST_F(WindowTest, ATimedWaitRunsOutWithoutAKey) {
    auto run = start({"/W01"});
    EXPECT_EQ(run->wait(30s), 0);
}

// Several pictures in turn in one window, its title naming each: Enter
// ends the first picture's wait, the second shows (as its PNG output has
// it), and its key is the status.
TEST_F(WindowTest, SeveralPicturesInTurnEachNamedInTheTitle) {
    const std::string first = dir_ + "/FIRST.EXE", second = dir_ + "/SECOND.EXE";
    writeBytes(first, readBytes(deliveredPicturePath()));
    writeBytes(second, planarPictureFile(640, 480));
    const std::string png = dir_ + "/second.png";
    ASSERT_EQ(runProgram({picshowPath(), "--display=png:" + png, "--keys=a", second}).status, 'a');
    const auto expected = decodePng(png);
    ASSERT_TRUE(expected);

    auto run = start({first, second});
    const std::string id = window("^FIRST\\.EXE \\(1 of 2\\) - picshow$");
    ASSERT_FALSE(id.empty()) << "no window named after the first picture";
    xdotool({"key", "--window", id, "Return"});
    ASSERT_EQ(window("^SECOND\\.EXE \\(2 of 2\\) - picshow$"), id) << "the same window, named after the second";
    std::size_t differing = expected->pixels.size();
    for (auto deadline = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < deadline;) {
        if (const auto shot = screenshot(id); shot && shot->width >= 640)
            if ((differing = differingPixels(*shot, *expected)) == 0) break;
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_EQ(differing, 0u);
    xdotool({"key", "--window", id, "b"});
    EXPECT_EQ(run->wait(20s), 'b');
}

TEST_F(WindowTest, EscEndsARunOfPictures) {
    const std::string picture = dir_ + "/ONE.EXE";
    writeBytes(picture, readBytes(deliveredPicturePath()));
    auto run = start({picture, picture, picture});
    const std::string id = window("^ONE\\.EXE \\(1 of 3\\) - picshow$");
    ASSERT_FALSE(id.empty()) << "no window named after the picture";
    xdotool({"key", "--window", id, "Escape"});
    EXPECT_EQ(run->wait(20s), 27);
}

TEST_F(WindowTest, VersionOpensNoWindow) {
    const Result run = runProgram({picshowPath(), "--display=window", "/VER"}, environment());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("1.3."), std::string::npos);
    const Result windows = xdotool({"search", "--name", "^picshow$"});
    EXPECT_EQ(windows.out, "");
}

}  // namespace
}  // namespace picshow::testing
