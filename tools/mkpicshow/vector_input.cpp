/*
 * Looks for signs that a picture's bytes would lead an image library to open something else, and
 * returns the words of the refusal or nothing. readsOtherFiles tests the leading signatures, skips
 * a byte order mark and blanks, lowers the rest, and passes text that begins with "<" to
 * markupReference. That scan is a plain substring search, not an XML parse, so it matches inside
 * comments and running text too. The first finding ends the search, and no state is kept between
 * calls.
 */
#include "tools/mkpicshow/vector_input.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace mkpicshow {
namespace {

// Works on a copy, so the scans need only lower-case patterns; values quoted in a refusal come out
// in lower case as well.
std::string lowered(std::span<const uint8_t> bytes) {
    std::string text(bytes.begin(), bytes.end());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The size test comes first so that std::equal stays inside the bytes. The cast matters where char
// is signed: 8Bh in the prefix would otherwise compare as a negative number.
bool startsWith(std::span<const uint8_t> bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin(), [](char a, uint8_t b) { return uint8_t(a) == b; });
}

// A reference that stays inside the document: a fragment or inline data.
bool inside(std::string_view value) { return value.starts_with("#") || value.starts_with("data:"); }

// The value after `at` (past blanks, "=" when `assigned`, blanks and a
// quote), up to its closing quote, parenthesis or blank.
std::string_view valueAfter(std::string_view text, std::size_t at, bool assigned) {
    auto skipBlanks = [&] {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    };
    skipBlanks();
    if (assigned) {
        // A name without "=" gives an empty value, which the callers take as no reference, as when
        // "href" is just a word in the text.
        if (at >= text.size() || text[at] != '=') return {};
        ++at;
        skipBlanks();
    }
    char close = 0;
    // close stays 0 for an unquoted value. After "url(" the text ' "#a" )' loses its blank, takes
    // the double quote as close and yields #a.
    if (at < text.size() && (text[at] == '"' || text[at] == '\'')) close = text[at++];
    std::size_t end = at;
    while (end < text.size() &&
           (close ? text[end] != close
                  : !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != ')' && text[end] != '>'))
        ++end;
    return text.substr(at, end - at);
}

std::string referring(std::string_view value) { return "the picture refers to \"" + std::string(value) + "\""; }

// A document type may name only the W3C's own definitions, which the
// library never fetches; an internal subset may declare entities.
std::optional<std::string> doctypeReference(std::string_view text) {
    const std::size_t at = text.find("<!doctype");
    if (at == std::string_view::npos) return std::nullopt;
    // Without a ">" the count is still huge, and substr cuts it at the end of the text.
    const std::string_view doctype = text.substr(at, text.find('>', at) - at);
    if (doctype.find('[') != std::string_view::npos)
        return std::string("the picture's document type declares entities, which can bring in other files");
    for (std::size_t open = doctype.find_first_of("\"'"); open != std::string_view::npos;) {
        const std::size_t close = doctype.find(doctype[open], open + 1);
        // An unclosed quote makes the literal run to the end of the document type; it is still
        // checked before the loop stops.
        const std::string_view literal = doctype.substr(open + 1, close - open - 1);
        if (!literal.starts_with("-//w3c//") && !literal.starts_with("http://www.w3.org/")) return referring(literal);
        if (close == std::string_view::npos) break;
        open = doctype.find_first_of("\"'", close + 1);
    }
    return std::nullopt;
}

std::optional<std::string> markupReference(std::string_view text) {
    if (auto reference = doctypeReference(text)) return reference;
    for (const std::string_view refused : {"<!entity", "xinclude", "@import"})
        if (text.find(refused) != std::string_view::npos)
            return "the picture's markup has " + std::string(refused) + ", which can bring in other files";
    // Matching the bare word also catches "xlink:href". An empty or inside value does not end the
    // loop, so a later reference is still found.
    for (std::size_t at = 0; (at = text.find("href", at)) != std::string_view::npos; at += 4)
        if (const auto value = valueAfter(text, at + 4, true); !value.empty() && !inside(value))
            return referring(value);
    for (std::size_t at = 0; (at = text.find("url(", at)) != std::string_view::npos; at += 4)
        if (const auto value = valueAfter(text, at + 4, false); !value.empty() && !inside(value))
            return referring(value);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> readsOtherFiles(std::span<const uint8_t> bytes) {
    if (startsWith(bytes, "\x1F\x8B"))
        return std::string("compressed input (an SVGZ, say) is not read: decompress it first");
    if (startsWith(bytes, "%!") || startsWith(bytes, "%PDF") || startsWith(bytes, "\xC5\xD0\xD3\xC6"))
        return std::string(
            "PostScript and PDF are not read (they are programs that can read other files): "
            "convert the picture to PNG first");
    // The UTF-8 byte order mark takes three bytes and would hide the first "<" from the tests
    // below.
    std::size_t start = startsWith(bytes, "\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size() && std::isspace(bytes[start])) ++start;
    const std::string text = lowered(bytes.subspan(start));
    // ImageMagick's own drawing language names the files it draws.
    if (text.starts_with("push graphic-context") || text.starts_with("viewbox"))
        return std::string("drawings in ImageMagick's MVG language are not read (they can read other files)");
    if (text.starts_with("<")) return markupReference(text);
    return std::nullopt;
}

}  // namespace mkpicshow
