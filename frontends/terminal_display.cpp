// The emulated monitor drawn in the terminal with chafa: kitty, iTerm2 or
// sixel graphics where the terminal has them, else Unicode block symbols in
// as many colours as the terminal shows; 4:3 and as large as the terminal
// allows; redrawn no faster than the terminal takes it. Keys are read raw
// and decoded.
#include "frontends/chafa_library.h"
#include "frontends/display.h"
#include "frontends/terminal_capabilities.h"
#include "frontends/terminal_keys.h"
#include "frontends/terminal_kitty.h"
#include "frontends/terminal_title.h"

#include "host/terminal/output.h"
#include "host/terminal/query.h"
#include "host/terminal/raw_mode.h"
#include "host/terminal/terminfo.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

extern char** environ;

namespace picshow {
namespace {

using Clock = std::chrono::steady_clock;
namespace term = host::terminal;

// The fastest redraw pace; a slow terminal sets a slower one.
constexpr auto fastestRedraw = std::chrono::milliseconds(33);
// The most the display writes in a second, whatever the protocol: a fade
// (a second each way) stays within about 10 MB, and the frames that would
// exceed it are dropped for the latest one.
constexpr double bytesPerSecond = 4'000'000;
// How long the terminal has to answer the queries.
constexpr auto answerTime = std::chrono::milliseconds(100);
// Erases anything a terminal that does not know a query showed of it.
constexpr std::string_view clearScreen = "\x1b[2J\x1b[H";

struct Geometry {
    int columns = 80, rows = 24;
    int cellWidth = 10, cellHeight = 20;  // pixels, when the terminal tells
};

Geometry terminalGeometry(int fd) {
    Geometry geometry;
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        geometry.columns = size.ws_col;
        geometry.rows = size.ws_row;
        if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
            geometry.cellWidth = std::max(1, size.ws_xpixel / size.ws_col);
            geometry.cellHeight = std::max(1, size.ws_ypixel / size.ws_row);
        }
    }
    return geometry;
}

// clang-format off
constexpr struct {
    TerminalColours colours;
    ChafaCanvasMode mode;
} canvasModes[] = {
    {TerminalColours::full,        CHAFA_CANVAS_MODE_TRUECOLOR},
    {TerminalColours::indexed256,  CHAFA_CANVAS_MODE_INDEXED_256},
    {TerminalColours::indexed240,  CHAFA_CANVAS_MODE_INDEXED_240},
    {TerminalColours::indexed16,   CHAFA_CANVAS_MODE_INDEXED_16},
    {TerminalColours::indexed16_8, CHAFA_CANVAS_MODE_INDEXED_16_8},
    {TerminalColours::indexed8,    CHAFA_CANVAS_MODE_INDEXED_8},
    {TerminalColours::two,         CHAFA_CANVAS_MODE_FGBG_BGFG},
    {TerminalColours::none,        CHAFA_CANVAS_MODE_FGBG},
};

// Each protocol's pixel mode, the sequence that shows a terminal has it, and
// an environment under which chafa's database gives that sequence.
constexpr struct {
    TerminalFormat format;
    ChafaPixelMode mode;
    ChafaTermSeq begins;
    const char* environment;
} pixelModes[] = {
    {TerminalFormat::symbols, CHAFA_PIXEL_MODE_SYMBOLS, CHAFA_TERM_SEQ_SET_COLOR_FG_DIRECT,             "TERM=xterm-256color"},
    {TerminalFormat::sixels,  CHAFA_PIXEL_MODE_SIXELS,  CHAFA_TERM_SEQ_BEGIN_SIXELS,                    "TERM=mlterm"},
    {TerminalFormat::kitty,   CHAFA_PIXEL_MODE_KITTY,   CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1,  "TERM=xterm-kitty"},
    {TerminalFormat::iterm,   CHAFA_PIXEL_MODE_ITERM2,  CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE,              "TERM_PROGRAM=iTerm.app"},
};
// clang-format on

ChafaCanvasMode canvasModeFor(TerminalColours colours) {
    for (const auto& entry : canvasModes)
        if (entry.colours == colours) return entry.mode;
    return CHAFA_CANVAS_MODE_INDEXED_240;
}

const auto& pixelModeEntry(TerminalFormat format) {
    for (const auto& entry : pixelModes)
        if (entry.format == format) return entry;
    return pixelModes[0];
}

// What chafa's database has for a terminal under another environment.
ChafaTermInfo* termInfoFor(const ChafaLibrary& chafa, const char* variable) {
    char* environment[] = {const_cast<char*>(variable), nullptr};
    return chafa.chafa_term_db_detect(chafa.chafa_term_db_get_default(), environment);
}

ProtocolHints hintsFrom(const ChafaLibrary& chafa, const ChafaTermInfo* info, const Environment& environment) {
    return {.kitty = chafa.chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1) ||
                     !environment.get("KITTY_WINDOW_ID").empty(),
            .iterm = chafa.chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE) != FALSE,
            .sixels = chafa.chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS) != FALSE};
}

class TerminalDisplay final : public Display {
public:
    TerminalDisplay(const ChafaLibrary& chafa, int input, bool ownsInput, TerminalFormat format,
                    TerminalColours colours)
        : chafa_(chafa),
          input_(input),
          ownsInput_(ownsInput),
          raw_(input, STDOUT_FILENO,
               {.signalKeys = false,
                .blockingRead = false,
                .enterSequence = term::alternateScreen,
                .leaveSequence = term::mainScreen}) {
        const Environment environment = Environment::current();
        termInfo_ = chafa_.chafa_term_db_detect(chafa_.chafa_term_db_get_default(), environ);
        if (format == TerminalFormat::automatic && raw_.ok()) {
            // A multiplexer would make the graphics query the pane's title,
            // and passes no kitty or iTerm2 image on.
            const bool multiplexer = insideMultiplexer(environment);
            const term::Answers answers = term::ask(input_, STDOUT_FILENO, !multiplexer, answerTime);
            term::writeAll(STDOUT_FILENO, clearScreen);
            for (char byte : answers.other) decoder_.feed(uint8_t(byte));  // keys typed meanwhile
            unanswered_ = !answers.answered;
            ProtocolHints hints = hintsFrom(chafa_, termInfo_, environment);
            if (multiplexer) hints.kitty = hints.iterm = false;
            format = chooseFormat(hints, answers);
        }
        const auto& pixel = pixelModeEntry(format);
        pixelMode_ = pixel.mode;
        // Graphics carry their own colours: as many as the protocol takes.
        if (colours == TerminalColours::automatic)
            colours = pixelMode_ == CHAFA_PIXEL_MODE_SYMBOLS
                          ? chooseColours(environment, term::describe(environment.get("TERM")))
                          : TerminalColours::full;
        canvasMode_ = canvasModeFor(colours);
        // The sequences of the chosen protocol and colours, where the
        // environment's entry lacks them (a protocol or colour mode that the
        // terminal confirmed or the user asked for).
        if (!chafa_.chafa_term_info_have_seq(termInfo_, pixel.begins)) supplement(pixel.environment);
        supplement("TERM=xterm-256color");
        geometry_ = terminalGeometry(STDOUT_FILENO);
    }

    ~TerminalDisplay() override {
        giveBack();
        if (canvas_) chafa_.chafa_canvas_unref(canvas_);
        if (termInfo_) chafa_.chafa_term_info_unref(termInfo_);
        if (ownsInput_) close(input_);
    }

    bool ok() const { return raw_.ok(); }

    void setTitle(const std::string& title) override { title_.set(title); }

    void present(const emu::Frame& frame) override {
        followTerminal();
        if (frame.width <= 0 || frame.height <= 0) return;
        if (frame.width == last_.width && frame.height == last_.height && frame.pixels == last_.pixels) {
            pendingFrame_.reset();  // back to what is shown: a frame waiting in between is stale
            return;
        }
        const auto now = Clock::now();
        if (now < nextDraw_) {
            pendingFrame_ = frame;  // drawn by the next call that may draw; an older one is dropped
            return;
        }
        const std::size_t bytes = draw(frame, true);
        const auto took = Clock::now() - now;
        const auto drain =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(bytes) / bytesPerSecond));
        nextDraw_ = Clock::now() + std::max<Clock::duration>({fastestRedraw, took, drain});
        last_ = frame;
        pendingFrame_.reset();
    }

    void textMode() override {
        // A frame still waiting for its turn (the whole picture, when a key
        // typed ahead ended the wait at once) is drawn on the graphics screen
        // before it is left, never on the terminal's own screen.
        if (pendingFrame_) {
            draw(*pendingFrame_, true);
            pendingFrame_.reset();
        }
        giveBack();
    }

    void leaveGraphics(const emu::Frame& last) override {
        // The picture stays on the terminal's own screen, the prompt below it.
        pendingFrame_.reset();
        giveBack();
        if (last.width > 0 && last.height > 0) {
            draw(last, false);
            term::writeAll(STDOUT_FILENO, "\n");
        }
    }

    void collectKeys(std::vector<BiosKey>& keys, std::chrono::milliseconds timeout) override {
        followTerminal();
        if (pendingFrame_ && Clock::now() >= nextDraw_) {
            const emu::Frame frame = std::move(*pendingFrame_);
            pendingFrame_.reset();
            present(frame);
        }
        auto wait = timeout;
        if (decoder_.pending()) wait = std::min(wait, term::escapePause);
        pollfd descriptor{input_, POLLIN, 0};
        const int ready = ::poll(&descriptor, 1, int(wait.count()));
        if (ready > 0 && (descriptor.revents & POLLIN)) {
            uint8_t bytes[256];
            const ssize_t n = read(input_, bytes, sizeof bytes);
            if (n > 0) {
                for (ssize_t i = 0; i < n; ++i) decoder_.feed(bytes[i]);
                lastByte_ = Clock::now();
            } else if (n == 0) {
                closed_ = true;  // the terminal went away
            }
        } else if (ready > 0 && (descriptor.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            closed_ = true;
        }
        if (decoder_.pending() && Clock::now() - lastByte_ >= term::escapePause) decoder_.pauseElapsed();
        while (const auto key = decoder_.next()) keys.push_back(*key);
    }

    bool closed() const override { return closed_; }

    std::chrono::microseconds frameInterval() const override {
        return std::chrono::duration_cast<std::chrono::microseconds>(fastestRedraw);
    }

private:
    // The terminal changed its size, or the program went on after a stop
    // (the screen and raw mode taken back): the last frame drawn again at
    // the size the terminal has now, as soon as the pace allows.
    void followTerminal() {
        if (!raw_.active() || !term::RawMode::redrawWanted()) return;
        geometry_ = terminalGeometry(STDOUT_FILENO);
        term::writeAll(STDOUT_FILENO, "\x1b[2J");
        if (!pendingFrame_ && last_.width > 0 && last_.height > 0) pendingFrame_ = last_;
        last_.pixels.clear();
        nextDraw_ = {};
    }

    void supplement(const char* environment) {
        ChafaTermInfo* source = termInfoFor(chafa_, environment);
        chafa_.chafa_term_info_supplement(termInfo_, source);
        chafa_.chafa_term_info_unref(source);
    }

    // The terminal as it was; a reply that never came within the time is
    // not left for the shell to read, should it come late.
    void giveBack() {
        if (kittyShown_) {
            term::writeAll(STDOUT_FILENO, kittyDeleteImage());  // the image belongs to the graphics screen
            kittyShown_ = false;
        }
        if (unanswered_) raw_.discardInput();
        raw_.suspend();
    }

    // A canvas of `columns` by `rows` cells for frames of this size: the one
    // of the last frame when nothing changed (building one, its symbol map
    // above all, costs more than drawing a frame).
    ChafaCanvas* canvasFor(const emu::Frame& frame, int columns, int rows) {
        const CanvasShape shape{columns, rows, frame.width, frame.height, geometry_.cellWidth, geometry_.cellHeight};
        if (canvas_ && shape == canvasShape_) return canvas_;
        if (canvas_) chafa_.chafa_canvas_unref(canvas_);
        ChafaCanvasConfig* config = chafa_.chafa_canvas_config_new();
        chafa_.chafa_canvas_config_set_geometry(config, columns, rows);
        if (pixelMode_ == CHAFA_PIXEL_MODE_KITTY || pixelMode_ == CHAFA_PIXEL_MODE_ITERM2) {
            // The terminal scales the image to its cells: sent at the
            // mode's own size, it is no larger than the screen needs.
            chafa_.chafa_canvas_config_set_cell_geometry(config, std::max(1, (frame.width + columns - 1) / columns),
                                                         std::max(1, (frame.height + rows - 1) / rows));
        } else {
            chafa_.chafa_canvas_config_set_cell_geometry(config, geometry_.cellWidth, geometry_.cellHeight);
        }
        chafa_.chafa_canvas_config_set_canvas_mode(config, canvasMode_);
        chafa_.chafa_canvas_config_set_pixel_mode(config, pixelMode_);
        if (pixelMode_ == CHAFA_PIXEL_MODE_SYMBOLS) {
            ChafaSymbolMap* symbols = chafa_.chafa_symbol_map_new();
            chafa_.chafa_symbol_map_add_by_tags(symbols,
                                                ChafaSymbolTags(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
            chafa_.chafa_canvas_config_set_symbol_map(config, symbols);
            chafa_.chafa_symbol_map_unref(symbols);
        }
        canvas_ = chafa_.chafa_canvas_new(config);
        chafa_.chafa_canvas_config_unref(config);
        canvasShape_ = shape;
        return canvas_;
    }

    // Draws `frame` in a 4:3 area as large as the terminal (less one row, so
    // that nothing scrolls), centred; or, off the alternate screen, at the
    // cursor. Returns the bytes written.
    std::size_t draw(const emu::Frame& frame, bool centred) {
        int columns = geometry_.columns, rows = std::max(1, geometry_.rows - 1);
        const float fontRatio = float(geometry_.cellWidth) / float(geometry_.cellHeight);
        // A 4:3 source gives the monitor's shape whatever the mode's pixels.
        chafa_.chafa_calc_canvas_geometry(640, 480, &columns, &rows, fontRatio, TRUE, FALSE);
        columns = std::max(1, columns);
        rows = std::max(1, rows);
        const int left = centred ? std::max(0, (geometry_.columns - columns) / 2) : 0;
        const int top = centred ? std::max(0, (geometry_.rows - 1 - rows) / 2) : 0;
        const std::string cursor = "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(left + 1) + "H";
        if (pixelMode_ == CHAFA_PIXEL_MODE_KITTY && canvasMode_ == CHAFA_CANVAS_MODE_TRUECOLOR && centred) {
            // Compressed and replacing the last frame in place: a fade's
            // steps cost a tenth of chafa's uncompressed images. (Fewer
            // colours asked for: chafa's images, which reduce them.)
            const std::string out = cursor + kittyImage(frame, columns, rows);
            term::writeAll(STDOUT_FILENO, out);
            kittyShown_ = true;
            return out.size();
        }

        ChafaCanvas* canvas = canvasFor(frame, columns, rows);

        // 0x00RRGGBB in memory is B, G, R, 0: make it opaque BGRA.
        rgba_.resize(frame.pixels.size());
        std::transform(frame.pixels.begin(), frame.pixels.end(), rgba_.begin(),
                       [](uint32_t pixel) { return pixel | 0xFF000000u; });
        chafa_.chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_BGRA8_UNASSOCIATED,
                                            reinterpret_cast<const guint8*>(rgba_.data()), frame.width, frame.height,
                                            frame.width * 4);
        GString* printed = chafa_.chafa_canvas_print(canvas, termInfo_);

        std::string out;
        if (pixelMode_ == CHAFA_PIXEL_MODE_SYMBOLS) {
            // One line at a time, each placed where it belongs.
            std::string_view text(printed->str, printed->len);
            for (int row = 0; !text.empty(); ++row) {
                const auto end = std::min(text.find('\n'), text.size());
                if (centred)
                    out += "\x1b[" + std::to_string(top + row + 1) + ";" + std::to_string(left + 1) + "H";
                else if (row > 0)
                    out += "\n";
                out.append(text.substr(0, end));
                out += "\x1b[0m";
                text.remove_prefix(std::min(text.size(), end + 1));
            }
        } else {
            if (centred) out += cursor;
            out.append(printed->str, printed->len);
        }
        (chafa_.g_string_free)(printed, TRUE);  // in brackets: newer GLib also has a macro of the name
        term::writeAll(STDOUT_FILENO, out);
        return out.size();
    }

    const ChafaLibrary& chafa_;
    int input_;
    bool ownsInput_;
    term::RawMode raw_;
    bool unanswered_ = false;
    bool kittyShown_ = false;  // image 1 is on the graphics screen
    ChafaTermInfo* termInfo_ = nullptr;
    struct CanvasShape {
        int columns = 0, rows = 0, width = 0, height = 0, cellWidth = 0, cellHeight = 0;
        friend bool operator==(const CanvasShape&, const CanvasShape&) = default;
    };
    ChafaCanvas* canvas_ = nullptr;
    CanvasShape canvasShape_;
    ChafaCanvasMode canvasMode_ = CHAFA_CANVAS_MODE_INDEXED_240;
    ChafaPixelMode pixelMode_ = CHAFA_PIXEL_MODE_SYMBOLS;
    Geometry geometry_;
    emu::Frame last_;
    std::optional<emu::Frame> pendingFrame_;
    std::vector<uint32_t> rgba_;
    Clock::time_point nextDraw_{};
    Clock::time_point lastByte_{};
    TerminalKeyDecoder decoder_;
    bool closed_ = false;
    TerminalTitle title_{STDOUT_FILENO, keepsTitleStack(Environment::current())};
};

}  // namespace

std::unique_ptr<Display> openTerminal(TerminalFormat format, TerminalColours colours, std::string& error) {
    if (!isatty(STDOUT_FILENO)) {
        error = "cannot draw in the terminal: standard output is not a terminal";
        return nullptr;
    }
    const ChafaLibrary* chafa = chafaLibrary(error);
    if (!chafa) {
        error = "cannot draw in the terminal: " + error;
        return nullptr;
    }
    int input = STDIN_FILENO;
    bool owns = false;
    if (!isatty(input)) {
        input = ::open("/dev/tty", O_RDONLY | O_CLOEXEC);
        owns = true;
        if (input < 0) {
            error = "cannot read keys: no terminal to read them from";
            return nullptr;
        }
    }
    auto display = std::make_unique<TerminalDisplay>(*chafa, input, owns, format, colours);
    if (!display->ok()) {
        error = "cannot take over the terminal's settings";
        return nullptr;
    }
    return display;
}

}  // namespace picshow
