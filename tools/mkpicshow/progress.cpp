/*
 * Keeps a progress line on a terminal through a watcher thread. Callers change the stage or end
 * the work under the mutex and wake the thread, which redraws or clears the line; separate
 * messages are written by the calling thread under the same mutex, so the two never mix.
 */
#include "tools/mkpicshow/progress.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace mkpicshow {

Progress::Progress(std::string program) : program_(std::move(program)) {
    if (isatty(STDERR_FILENO)) watcher_ = std::thread([this] { watch(); });
}

void Progress::finish() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
    // Not joinable when no thread was started or finish() ran before, so the destructor may call
    // it again.
    if (watcher_.joinable()) watcher_.join();
}

void Progress::stage(std::string what) {
    {
        std::lock_guard lock(mutex_);
        stage_ = std::move(what);
    }
    changed_.notify_all();
}

void Progress::say(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (shown_) std::fprintf(stderr, "\r%*s\r", int(drawnWidth_), "");
    std::fprintf(stderr, "%s\n", line.c_str());
    if (shown_) draw();
    std::fflush(stderr);
}

void Progress::draw() {
    std::string line = program_ + ": " + stage_ + "...";
    const std::size_t width = line.size();
    // Blanks cover what a longer line before it would leave behind.
    if (width < drawnWidth_) line.append(drawnWidth_ - width, ' ');
    std::fprintf(stderr, "\r%s", line.c_str());
    std::fflush(stderr);
    drawnWidth_ = width;
}

void Progress::watch() {
    std::unique_lock lock(mutex_);
    // The wait releases the mutex. A new stage does not end it, and work done within the second
    // shows nothing.
    if (changed_.wait_for(lock, std::chrono::seconds(1), [this] { return done_; })) return;
    shown_ = true;
    std::string drawn;
    while (!done_) {
        if (stage_ != drawn) draw(), drawn = stage_;
        changed_.wait(lock);
    }
    // The line cleared, so that what follows starts on a clean line.
    std::fprintf(stderr, "\r%*s\r", int(drawnWidth_), "");
    std::fflush(stderr);
}

}  // namespace mkpicshow
