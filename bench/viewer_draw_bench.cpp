// Drawing a 640 by 480, 256-colour run-length coded picture with the viewer
// core on the emulated super VGA machines and on the VGA's mode 13h: the rate
// of decoded bytes; the throughput against a plain run-length decode of the
// same raster into a flat buffer on the host (throughput_vs_plain_decode,
// 1 = as fast); and the time against a plain copy of as many bytes into the
// same video window through the same machine.
#include "viewer/platform/pc.h"
#include "emulator/machine.h"
#include "emulator/viewer/viewer_program.h"
#include "tools/picture/picture_file.h"
#include "viewer/viewer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

// Bands and noise, like a scanned picture: about half the rows code well.
picture::Picture benchPicture() {
    picture::Picture p;
    p.width = 640;
    p.height = 480;
    p.bitsPerPixel = 8;
    p.compression = 2;
    std::mt19937 random(42);
    for (auto& byte : p.palette) byte = uint8_t(random());
    p.pixels.resize(640u * 480u);
    for (unsigned y = 0; y < 480; ++y)
        for (unsigned x = 0; x < 640; ++x)
            p.pixels[y * 640 + x] = uint8_t((y / 4) % 2 ? random() % 5 + x / 40 : x / 9 + y / 7);
    return p;
}

const std::vector<uint8_t>& benchFile() {
    static const std::vector<uint8_t> file = picture::buildFile(benchPicture());
    return file;
}

// A plain run-length decode of the picture's raster into a flat buffer of
// its rows, nothing between the decoder and memory: seconds per decode.
double plainDecodeSeconds() {
    const auto& file = benchFile();
    const uint8_t* const raster = file.data() + executableHeaderBytes + rasterStart;
    const uint8_t* const end = file.data() + file.size();
    std::vector<uint8_t> screen(640u * 480u);
    constexpr int repeats = 10;
    const auto start = Clock::now();
    for (int r = 0; r < repeats; ++r) {
        const uint8_t* in = raster;
        std::size_t out = 0;
        while (out < screen.size() && in < end) {
            uint8_t value = *in++;
            std::size_t count = 1;
            if ((value & 0xC0) == 0xC0) {
                if (in == end) break;
                count = value & 0x3F;
                value = *in++;
            }
            for (; count != 0 && out < screen.size(); --count) screen[out++] = value;
        }
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / repeats;
}

// Host time of the row loop: from its post code to the next step's.
class RowLoopTimer : public emu::HostHooks {
public:
    void postCode(uint8_t code, emu::Machine& machine) override {
        if (code == stepRows) {
            start = Clock::now();
            emulatedStart = machine.now();
        }
        if (code == stepFadeIn) {
            end = Clock::now();
            emulatedEnd = machine.now();
        }
    }
    Clock::time_point start, end;
    emu::Microseconds emulatedStart = 0, emulatedEnd = 0;  // the machine's own bus time
};

// A plain copy of `bytes` bytes from the image into the window at A000h, in
// rows of `rowBytes`, the way a raw row is stored.
double copySeconds(emu::Machine& machine, uint32_t bytes, uint16_t rowBytes) {
    machine.makeActive();
    // The viewer has gone back to text mode: its graphics mode again (the
    // super VGA kinds' codes are their BIOS modes), without the clear.
    const int16_t kind = viewerState.adapterKind;
    setVideoMode(uint8_t((kind == adapterVga ? 0x13 : kind) | 0x80));
    const auto start = Clock::now();
    uint16_t offset = 0;
    for (uint32_t done = 0; done < bytes; done += rowBytes) {
        pc::moveBytes(0xA000, offset, pc::codeSegment(), rasterStart, rowBytes);
        offset = uint16_t(offset + rowBytes);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void drawPicture(benchmark::State& state, const char* machineName, const char* tail) {
    double drawing = 0, copying = 0, plainDecoding = 0, emulated = 0;
    uint32_t decoded = 0;
    for (auto _ : state) {
        auto machine = emu::Machine::create(machineName);
        if (!machine) {
            state.SkipWithError("no such machine in this emulator");
            return;
        }
        RowLoopTimer timer;
        machine->setHooks(&timer);
        machine->load(benchFile(), tail);
        if (emu::runViewerOn(*machine) != 0) {
            state.SkipWithError("the viewer did not show the picture");
            return;
        }
        const double seconds = std::chrono::duration<double>(timer.end - timer.start).count();
        state.SetIterationTime(seconds);
        decoded = uint32_t(viewerState.currentRow) * uint32_t(viewerState.planeBytes);
        drawing += seconds;
        emulated = double(timer.emulatedEnd - timer.emulatedStart) / 1000.0;
        copying += copySeconds(*machine, decoded, uint16_t(viewerState.copyBytes));
        // Mode 13h decodes only the rows and bytes that fit its screen.
        plainDecoding += plainDecodeSeconds() * double(decoded) / (640.0 * 480.0);
        machine->setHooks(nullptr);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * decoded);
    state.counters["decoded_bytes"] = decoded;
    state.counters["emulated_bus_ms"] = emulated;
    state.counters["time_vs_plain_copy"] = copying > 0 ? drawing / copying : 0;
    state.counters["throughput_vs_plain_decode"] = drawing > 0 ? plainDecoding / drawing : 0;
}

}  // namespace

BENCHMARK_CAPTURE(drawPicture, vga_mode13, "vga", " /W00")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawPicture, paradise, "paradise", " /PAR /W00")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawPicture, ati, "ati", " /ATI /W00")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawPicture, trident, "trident", " /TRI /W00")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawPicture, tseng, "tseng", " /TNG /W00")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawPicture, oak, "oak", " /OAK /W00")->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
