// A number per screen pixel, 0 until set, for the few pixels that get one: what a threaded
// render learns of where the surfaces drew on the screen between two of its polygons. The
// numbers live in memory the system maps a page at a time as pixels are first set, and a flag
// per chunk of pixels tells which chunks hold any: a picture with a few lines drawn on it costs
// a few pages, and reading a pixel in a chunk never set touches no memory at all.
#pragma once

#include "platform/page_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace sw::platform {

class WriteStamps {
public:
    // Pixels per flag.
    static constexpr int CHUNK_BITS = 10;
    static constexpr size_t CHUNK = size_t{1} << CHUNK_BITS;

    // Room for pixels pixels, none set. The numbers are kept in 16 bits until one needs more:
    // then all are moved to 32 bits. Throws std::bad_alloc when there is no memory for them.
    explicit WriteStamps(size_t pixels)
        : pixels_(pixels), narrow_(pixels * sizeof(uint16_t)), used_((pixels + CHUNK - 1) >> CHUNK_BITS, 0)
    {
        if (pixels > 0 && !narrow_)
            throw std::bad_alloc();
    }

    // index below pixels.
    void set(size_t index, uint32_t value)
    {
        used_[index >> CHUNK_BITS] = 1;
        if (!wide_ && value > UINT16_MAX)
            widen();
        if (wide_)
            static_cast<uint32_t*>(wide_.data())[index] = value;
        else
            static_cast<uint16_t*>(narrow_.data())[index] = static_cast<uint16_t>(value);
    }
    // set for count pixels from index on (index + count at most pixels).
    void set_run(size_t index, size_t count, uint32_t value)
    {
        if (count == 0)
            return;
        std::fill(used_.begin() + static_cast<ptrdiff_t>(index >> CHUNK_BITS),
                  used_.begin() + static_cast<ptrdiff_t>(((index + count - 1) >> CHUNK_BITS) + 1),
                  uint8_t{1});
        if (!wide_ && value > UINT16_MAX)
            widen();
        if (wide_)
            std::fill_n(static_cast<uint32_t*>(wide_.data()) + index, count, value);
        else
            std::fill_n(static_cast<uint16_t*>(narrow_.data()) + index, count, static_cast<uint16_t>(value));
    }
    uint32_t get(size_t index) const
    {
        if (!used_[index >> CHUNK_BITS])
            return 0;
        return wide_ ? static_cast<const uint32_t*>(wide_.data())[index]
                     : static_cast<const uint16_t*>(narrow_.data())[index];
    }
    // Whether any pixel has been set.
    bool any() const
    {
        for (const uint8_t used : used_)
            if (used)
                return true;
        return false;
    }

private:
    // The numbers so far into 32 bits, chunk by chunk where any was set.
    void widen()
    {
        wide_ = PageMemory(pixels_ * sizeof(uint32_t));
        if (!wide_)
            throw std::bad_alloc();
        const auto* from = static_cast<const uint16_t*>(narrow_.data());
        auto* to = static_cast<uint32_t*>(wide_.data());
        for (size_t chunk = 0; chunk < used_.size(); ++chunk) {
            if (!used_[chunk])
                continue;
            const size_t end = std::min(pixels_, (chunk + 1) * CHUNK);
            for (size_t i = chunk * CHUNK; i < end; ++i)
                to[i] = from[i];
        }
        narrow_ = PageMemory();
    }

    size_t pixels_;
    // Zero-filled by the system, mapped as they are first written: the numbers in 16 bits,
    // then (wide_ not empty) in 32.
    PageMemory narrow_;
    PageMemory wide_;
    std::vector<uint8_t> used_; // per chunk: whether any of its pixels has been set
};

} // namespace sw::platform
