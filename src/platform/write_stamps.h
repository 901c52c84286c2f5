// A number per screen pixel, 0 until set, for the few pixels that get one: what a threaded
// render learns of where the surfaces drew on the screen between two of its polygons. The
// numbers live in memory the system maps a page at a time as pixels are first set, and a flag
// per page tells which pages hold any: a picture with a few lines drawn on it costs a few
// pages, and reading a pixel on a page never set touches no memory at all.
#pragma once

#include "platform/page_memory.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace sw::platform {

class WriteStamps {
public:
    // Pixels per flag: one 4 KiB page of numbers.
    static constexpr int CHUNK_BITS = 10;
    static constexpr size_t CHUNK = size_t{1} << CHUNK_BITS;

    // Room for pixels pixels, none set. Throws std::bad_alloc when there is no memory for them.
    explicit WriteStamps(size_t pixels)
        : memory_(pixels * sizeof(uint32_t)), used_((pixels + CHUNK - 1) >> CHUNK_BITS, 0)
    {
        if (pixels > 0 && !memory_)
            throw std::bad_alloc();
    }

    // index below pixels.
    void set(size_t index, uint32_t value)
    {
        used_[index >> CHUNK_BITS] = 1;
        stamps()[index] = value;
    }
    uint32_t get(size_t index) const { return used_[index >> CHUNK_BITS] ? stamps()[index] : 0; }
    // Whether any pixel has been set.
    bool any() const
    {
        for (const uint8_t used : used_)
            if (used)
                return true;
        return false;
    }

private:
    uint32_t* stamps() const { return static_cast<uint32_t*>(memory_.data()); }

    PageMemory memory_;         // zero-filled by the system, mapped as it is first written
    std::vector<uint8_t> used_; // per chunk: whether any of its pixels has been set
};

} // namespace sw::platform
