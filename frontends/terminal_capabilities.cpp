/*
 * Chooses how many colours and which picture format to use for a terminal. The evidence is a
 * snapshot of the environment, the terminal's description and its answers to queries; the choosing
 * functions read only their arguments, and in each the first rule that matches wins, so the order
 * of the tests is part of the result.
 */
#include "frontends/terminal_capabilities.h"

#include <cstdlib>

extern char** environ;

namespace picshow {
namespace {

// TERM names whose terminals draw 24-bit colour though their description
// names 256 colours or none (the chafa command's list).
// clang-format off
constexpr std::string_view directColourTerms[] = {
    "xterm-256color",
    "xterm-kitty",
    "xterm-ghostty",
    "iterm",
    "iTerm.app",
    "alacritty",
    "foot",
    "foot-extra",
    "wezterm",
    "konsole",
    "konsole-256color",
    "st-256color",
    "mintty",
};
// clang-format on

// The VTE release from which GNOME's terminals draw 24-bit colour.
constexpr int vteDirectColour = 3600;

bool namesDirectColour(const Environment& environment) {
    const std::string colorterm = environment.get("COLORTERM");
    if (colorterm == "truecolor" || colorterm == "24bit") return true;
    const std::string term = environment.get("TERM");
    for (std::string_view name : directColourTerms)
        if (term == name) return true;
    if (term.ends_with("-direct")) return true;
    if (!environment.get("KITTY_WINDOW_ID").empty()) return true;
    const std::string vte = environment.get("VTE_VERSION");
    // atoi gives 0 for text that is no number, which fails the test; 5202 passes it.
    return !vte.empty() && std::atoi(vte.c_str()) >= vteDirectColour;
}

}  // namespace

Environment Environment::current() {
    std::map<std::string, std::string, std::less<>> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        // Splits at the first equals sign, so A=b=c stores b=c under A. An entry without one is
        // skipped, and emplace keeps the first of two equal names.
        if (equals != std::string_view::npos) variables.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return Environment(std::move(variables));
}

// An unset variable and an empty one look the same to callers.
std::string Environment::get(std::string_view name) const {
    const auto found = variables_.find(name);
    return found == variables_.end() ? std::string() : found->second;
}

TerminalColours chooseColours(const Environment& environment, const host::terminal::Description& description) {
    const std::string term = environment.get("TERM");
    // The Linux console draws 16 colours, whatever COLORTERM says.
    if (term == "linux") return TerminalColours::indexed16;
    if (namesDirectColour(environment) || description.directColour) return TerminalColours::full;
    // Without a description the name alone decides: an unknown TERM is taken to have 256 colours,
    // an empty one or dumb none.
    if (!description.found) return term.empty() || term == "dumb" ? TerminalColours::none : TerminalColours::indexed240;
    if (description.colours >= 256) return TerminalColours::indexed240;
    if (description.colours >= 16) return TerminalColours::indexed16;
    if (description.colours >= 8) {
        // xterm (which sets XTERM_VERSION) and GNU screen and tmux under
        // TERM=screen have 256 colours whatever their TERM's description says,
        // as the chafa command assumes.
        const bool xterm = !environment.get("XTERM_VERSION").empty() && term.starts_with("xterm");
        const bool screen = term == "screen" || term.starts_with("screen.");
        return xterm || screen ? TerminalColours::indexed240 : TerminalColours::indexed8;
    }
    // Reached only with fewer than 8 colours.
    return description.reverseVideo ? TerminalColours::two : TerminalColours::none;
}

bool insideMultiplexer(const Environment& environment) {
    if (!environment.get("TMUX").empty() || !environment.get("STY").empty()) return true;
    const std::string term = environment.get("TERM");
    return term == "screen" || term.starts_with("screen.") || term.starts_with("screen-") || term == "tmux" ||
           term.starts_with("tmux-");
}

// A kitty answer counts even when answered is false. Only with neither do the environment's hints
// decide alone.
TerminalFormat chooseFormat(const ProtocolHints& environment, const host::terminal::Answers& answers) {
    if (!answers.answered && !answers.kitty) {
        if (environment.kitty) return TerminalFormat::kitty;
        if (environment.iterm) return TerminalFormat::iterm;
        if (environment.sixels) return TerminalFormat::sixels;
        return TerminalFormat::symbols;
    }
    if (answers.kitty) return TerminalFormat::kitty;
    // The iterm hint outranks a sixel answer, but the sixels hint no longer counts once the
    // terminal has answered.
    if (environment.iterm) return TerminalFormat::iterm;
    if (answers.sixel) return TerminalFormat::sixels;
    return TerminalFormat::symbols;
}

}  // namespace picshow
