// Memory that starts as zeros without a byte of it being written: the
// operating system hands over cleared pages, and a page costs something only
// once the machine touches it. The PC's 640 KB of RAM and a card's display
// memory are mostly untouched by one picture; clearing them took a quarter of
// a short run.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace emu {

class ZeroedMemory {
public:
    explicit ZeroedMemory(std::size_t bytes) : bytes_(allocate(bytes)), size_(bytes) {}

    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    uint8_t& operator[](std::size_t at) { return bytes_[at]; }
    const uint8_t& operator[](std::size_t at) const { return bytes_[at]; }

    // Zeros again, as fresh memory rather than by writing every byte.
    void clear() { bytes_ = allocate(size_); }

private:
    struct Free {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    using Bytes = std::unique_ptr<uint8_t[], Free>;

    // calloc: a program's first blocks this large come straight from the
    // system, already clear, and are not written again. Once such a block
    // has been freed, glibc raises its mapping threshold, so later ones (a
    // machine reset, a second machine) come from the heap and calloc clears
    // them itself: still zeros, at the cost of a clear.
    static Bytes allocate(std::size_t bytes) {
        Bytes memory(static_cast<uint8_t*>(std::calloc(bytes, 1)));
        if (!memory) throw std::bad_alloc();
        return memory;
    }

    Bytes bytes_;
    std::size_t size_;
};

}  // namespace emu
