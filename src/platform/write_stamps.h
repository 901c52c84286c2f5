// A number per screen pixel, 0 until set, for the few pixels that get one: what a threaded
// render learns of where the surfaces drew on the screen between two of its polygons. Memory
// comes in chunks of CHUNK pixels as they are first set, so a picture with a few lines drawn
// on it costs a few chunks, and reading a pixel no chunk holds touches no memory at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace sw::platform {

class WriteStamps {
public:
    static constexpr int CHUNK_BITS = 10;
    static constexpr size_t CHUNK = size_t{1} << CHUNK_BITS;

    // Room for pixels pixels, none set.
    explicit WriteStamps(size_t pixels) : chunks_((pixels + CHUNK - 1) >> CHUNK_BITS) {}

    // index below pixels.
    void set(size_t index, uint32_t value)
    {
        std::unique_ptr<uint32_t[]>& chunk = chunks_[index >> CHUNK_BITS];
        if (!chunk)
            chunk = std::make_unique<uint32_t[]>(CHUNK); // zeroed
        chunk[index & (CHUNK - 1)] = value;
    }
    uint32_t get(size_t index) const
    {
        const std::unique_ptr<uint32_t[]>& chunk = chunks_[index >> CHUNK_BITS];
        return chunk ? chunk[index & (CHUNK - 1)] : 0;
    }
    // Whether any pixel has been set.
    bool any() const
    {
        for (const auto& chunk : chunks_)
            if (chunk)
                return true;
        return false;
    }

private:
    std::vector<std::unique_ptr<uint32_t[]>> chunks_;
};

} // namespace sw::platform
