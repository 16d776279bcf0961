// Splitting a DOS command line.
#include "tools/qiracmd/dos_command_line.h"

#include "dos/runtime/dos_names.h"

namespace qiracmd {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<CommandLine> parseCommandLine(std::string_view text) {
    CommandLine line;
    std::size_t at = 0;
    auto skipBlanks = [&] {
        while (at < text.size() && isBlank(text[at])) ++at;
    };
    // Stops at ">" as well as at a blank, so "copy a b>nul" gives the words copy, a and b and the
    // target nul.
    auto word = [&] {
        const std::size_t start = at;
        while (at < text.size() && !isBlank(text[at]) && text[at] != '>') ++at;
        return std::string(text.substr(start, at - start));
    };
    for (skipBlanks(); at < text.size(); skipBlanks()) {
        if (text[at] != '>') {
            line.words.push_back(word());
            continue;
        }
        const bool append = at + 1 < text.size() && text[at + 1] == '>';
        at += append ? 2 : 1;
        skipBlanks();
        std::string target = word();
        // Also taken when a third ">" follows, as in ">>>x", because the word ends before it
        // starts.
        if (target.empty()) return std::nullopt;
        // A later redirection on the line replaces an earlier one.
        line.output = Redirection{std::move(target), append};
    }
    return line;
}

std::optional<std::string> redirectionDevice(std::string target) {
    // Drops the closing colon first, or the search below would take it for a drive's: "C:NUL:"
    // becomes "C:NUL", then "NUL".
    if (!target.empty() && target.back() == ':') target.pop_back();
    const std::size_t folderEnd = target.find_last_of(":\\");
    const std::string name = folderEnd == std::string::npos ? target : target.substr(folderEnd + 1);
    // The length test keeps the cast to int16_t from overflowing.
    if (name.empty() || name.size() > 0x7FFF || !dosname::isDevice(name.data(), int16_t(name.size())))
        return std::nullopt;
    std::string device = name.substr(0, name.find('.'));
    for (char& c : device) c = dosname::upperCase(c);
    return device;
}

}  // namespace qiracmd
