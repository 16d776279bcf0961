#include "host/terminal/query.h"

#include "host/terminal/keys.h"
#include "host/terminal/output.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace host::terminal {
namespace {

// kitty: query (a=q) an image of one 24-bit pixel (AAAA), id 31; nothing is
// shown, the terminal only says whether it could.
constexpr std::string_view kittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kittyReplyStart = "\x1b_Gi=31;";
// DA1: CSI c; the reply is CSI ? Pn ; ... c.
constexpr std::string_view deviceAttributes = "\x1b[c";
constexpr std::string_view deviceReplyStart = "\x1b[?";

// Attribute 4 among the parameters "62;4;6;22".
bool listsSixel(std::string_view parameters) {
    while (!parameters.empty()) {
        const auto semicolon = parameters.find(';');
        if (parameters.substr(0, semicolon) == "4") return true;
        if (semicolon == std::string_view::npos) break;
        parameters.remove_prefix(semicolon + 1);
    }
    return false;
}

}  // namespace

std::string requests(bool askKitty) {
    std::string text;
    if (askKitty) text += kittyQuery;
    text += deviceAttributes;
    return text;
}

Answers parseAnswers(std::string_view bytes) {
    Answers answers;
    while (!bytes.empty()) {
        if (bytes.starts_with(kittyReplyStart)) {
            // Ended by ST; an Esc that starts anything else cuts it short.
            const auto end = bytes.find('\x1b', kittyReplyStart.size());
            if (end == std::string_view::npos) break;
            const bool whole = bytes.substr(end).starts_with("\x1b\\");
            const std::string_view message = bytes.substr(kittyReplyStart.size(), end - kittyReplyStart.size());
            answers.kitty = whole && message == "OK";
            bytes.remove_prefix(whole ? end + 2 : end);
            continue;
        }
        if (bytes.starts_with(deviceReplyStart)) {
            const auto end = bytes.find('c');
            if (end == std::string_view::npos) break;
            answers.answered = true;
            answers.sixel = listsSixel(bytes.substr(deviceReplyStart.size(), end - deviceReplyStart.size()));
            bytes.remove_prefix(end + 1);
            continue;
        }
        answers.other += bytes.front();
        bytes.remove_prefix(1);
    }
    return answers;
}

Answers ask(int input, int output, bool askKitty, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    writeAll(output, requests(askKitty));
    const auto start = Clock::now();
    // The replies begin within the limit; once begun, they are read while
    // their bytes keep coming, each within the limit of the last, for as
    // long as a string may take: a slow terminal's reply is read whole,
    // never left to be taken as keys.
    const auto latest = start + limit + longestString;
    auto deadline = start + limit;
    std::string replies;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd descriptor{input, POLLIN, 0};
        const int ready = ::poll(&descriptor, 1, int(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(descriptor.revents & POLLIN)) break;
        char bytes[256];
        const ssize_t n = ::read(input, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        replies.append(bytes, std::size_t(n));
        deadline = std::min(Clock::now() + limit, latest);
        // The DA1 reply ends with 'c' and comes last.
        if (const auto at = replies.rfind(deviceReplyStart);
            at != std::string::npos && replies.find('c', at) != std::string::npos)
            break;
    }
    return parseAnswers(replies);
}

}  // namespace host::terminal
