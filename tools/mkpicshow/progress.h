// A progress line on the standard error, for work that takes a while: shown
// only on a terminal, and only once the work has taken over a second.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace mkpicshow {

class Progress {
public:
    explicit Progress(std::string program);  // shows nothing unless stderr is a terminal
    ~Progress() { finish(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // What is being done now ("reading photo.jpg").
    void stage(std::string what);
    // The work is over: the line, if shown, is cleared.
    void finish();
    // A line of its own on the standard error, above the progress line.
    void say(const std::string& line);

private:
    void watch();
    void draw();  // with mutex_ held

    std::string program_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string stage_;
    bool done_ = false;
    bool shown_ = false;
    std::size_t drawnWidth_ = 0;
    std::thread watcher_;
};

}  // namespace mkpicshow
