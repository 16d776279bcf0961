// How DOS reads a path it is handed, as DOSBox's DOS does, for the drives
// in memory that stand in for a DOS disk: each component trimmed of its
// blanks, a component of n dots n - 1 levels up (never above the root),
// names in upper case and cut to 8.3, and a device name, in any folder and
// with any extension, the device itself. Written from DOS's behaviour, not
// from the rules the unpacker applies, so that a name the unpacker lets
// through and DOS reads otherwise shows.
#pragma once

#include <string>
#include <vector>

namespace dospath {

struct Reading {
    std::string path;  // "C:\A\B.TXT"; the device's name for a device
    bool device = false;
};

inline Reading read(const std::string& path) {
    static const char* const devices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                          "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
    std::string drive;
    std::size_t at = 0;
    if (path.size() >= 2 && path[1] == ':') {
        drive = path.substr(0, 2);
        at = 2;
    }
    std::vector<std::string> parts;
    while (at <= path.size()) {
        const std::size_t end = std::min(path.find('\\', at), path.size());
        std::string part = path.substr(at, end - at);
        at = end + 1;
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        if (part.empty()) continue;
        if (part.find_first_not_of('.') == std::string::npos) {
            for (std::size_t up = part.size() - 1; up > 0 && !parts.empty(); --up) parts.pop_back();
            continue;
        }
        for (char& c : part)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        const std::size_t dot = part.find('.');
        std::string name = part.substr(0, std::min<std::size_t>(dot, 8));
        if (dot != std::string::npos) {
            std::string extension = part.substr(dot + 1, 3);
            extension.erase(extension.find_last_not_of('.') + 1);
            if (!extension.empty()) name += "." + extension;
        }
        for (const char* device : devices)
            if (part.substr(0, dot) == device) return {device, true};
        parts.push_back(name);
    }
    std::string text = drive;
    for (const auto& part : parts) text += "\\" + part;
    return {text.empty() || text == drive ? drive + "\\" : text, false};
}

}  // namespace dospath
