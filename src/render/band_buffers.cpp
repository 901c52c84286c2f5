#include "render/band_buffers.h"

#include "platform/console.h"

#include <algorithm>
#include <mutex>

namespace sw::render {

namespace {

// The memory of the buffers released last, kept for the next render: a render after another
// of the same size or smaller then maps no new pages. Larger memory is given back at once.
constexpr size_t SPARE_LIMIT = size_t{64} << 20;
std::mutex spare_mutex;
platform::PageMemory spare_memory;

// Memory of at least bytes, the spare if it is large enough; zero-filled when fresh is set.
platform::PageMemory take_memory(size_t bytes, bool map_now, bool& fresh)
{
    {
        const std::lock_guard lock(spare_mutex);
        if (spare_memory.size() >= bytes) {
            fresh = false;
            return std::move(spare_memory);
        }
    }
    fresh = true;
    return platform::PageMemory(bytes, map_now);
}

} // namespace

bool allocate_band_buffers(BandBuffers& bands, int screen_width, int screen_height, int block_limit,
                           bool map_now)
{
    release_band_buffers(bands);
    // A screen wider than a block, or with no pixels, cannot be laid out in whole rows.
    if (screen_width < 1 || screen_width > BLOCK_PIXELS || screen_height < 1 || block_limit < 1) {
        platform::message("Failed to allocate buffers\n");
        return false;
    }

    const int32_t rows_per_block = BLOCK_PIXELS / screen_width;
    const int32_t pixels_per_block = rows_per_block * screen_width;
    const size_t pair_bytes = 5 * static_cast<size_t>(pixels_per_block); // 2 depth, 3 colour bytes
    int32_t wanted = std::min((screen_height + rows_per_block - 1) / rows_per_block, block_limit);
    // Short of memory, fewer blocks make more bands.
    bool fresh = false;
    while (wanted > 0) {
        bands.memory = take_memory(pair_bytes * static_cast<size_t>(wanted), map_now, fresh);
        if (bands.memory)
            break;
        wanted /= 2;
    }
    if (!bands.memory) {
        platform::message("Failed to allocate buffers\n");
        return false;
    }

    auto* depths = static_cast<uint16_t*>(bands.memory.data());
    auto* colors = reinterpret_cast<uint8_t*>(depths + static_cast<size_t>(wanted) * pixels_per_block);
    bands.depth_blocks.reserve(static_cast<size_t>(wanted));
    bands.color_blocks.reserve(static_cast<size_t>(wanted));
    for (int32_t i = 0; i < wanted; ++i) {
        bands.depth_blocks.push_back(depths + static_cast<size_t>(i) * pixels_per_block);
        bands.color_blocks.push_back(colors + 3 * static_cast<size_t>(i) * pixels_per_block);
    }
    bands.colors_zero = fresh;
    bands.block_count = wanted;
    bands.screen_width = screen_width;
    bands.screen_height = screen_height;
    bands.rows_per_block = rows_per_block;
    bands.pixels_per_block = pixels_per_block;
    bands.band_rows = bands.block_count * bands.rows_per_block;
    return true;
}

void release_band_buffers(BandBuffers& bands)
{
    bands.depth_blocks.clear();
    bands.color_blocks.clear();
    if (bands.memory && bands.memory.size() <= SPARE_LIMIT) {
        const std::lock_guard lock(spare_mutex);
        spare_memory = std::move(bands.memory);
    }
    bands.memory = platform::PageMemory();
    bands.colors_zero = false;
    bands.block_count = 0;
    bands.rows_per_block = 0;
    bands.pixels_per_block = 0;
    bands.band_rows = 0;
    bands.band_first_row = 0;
    bands.band_last_row = -1;
}

int32_t band_count(const BandBuffers& bands)
{
    if (bands.band_rows <= 0)
        return 0;
    return (bands.screen_height + bands.band_rows - 1) / bands.band_rows;
}

void select_band(BandBuffers& bands, int32_t band)
{
    bands.band_first_row = bands.band_rows * band;
    bands.band_last_row = bands.band_rows * (band + 1) - 1;
}

void clear_band(BandBuffers& bands)
{
    if (bands.block_count == 0)
        return;
    const size_t pixels =
        static_cast<size_t>(bands.block_count) * static_cast<size_t>(bands.pixels_per_block);
    std::fill_n(bands.depth_blocks[0], pixels, DEPTH_CLEAR);
    if (!bands.colors_zero)
        std::fill_n(bands.color_blocks[0], 3 * pixels, uint8_t{0});
    bands.colors_zero = false;
}

void clear_band_row(BandBuffers& bands, int32_t row)
{
    BandSlot slot;
    if (!locate_band_pixel(bands, 0, row, slot))
        return;
    const size_t width = static_cast<size_t>(bands.screen_width);
    std::fill_n(bands.depth_blocks[slot.block] + slot.element, width, DEPTH_CLEAR);
    if (!bands.colors_zero)
        std::fill_n(bands.color_blocks[slot.block] + 3 * static_cast<size_t>(slot.element), 3 * width,
                    uint8_t{0});
}

std::span<const uint8_t> band_pixel_rows(const BandBuffers& bands)
{
    const int32_t last_row = std::min(bands.band_last_row, bands.screen_height - 1);
    if (bands.block_count == 0 || last_row < bands.band_first_row)
        return {};
    // The band's blocks hold band_rows rows, at least as many as the band has on the screen.
    const size_t row_bytes = 3 * static_cast<size_t>(bands.screen_width);
    return {bands.color_blocks[0], row_bytes * static_cast<size_t>(last_row - bands.band_first_row + 1)};
}

} // namespace sw::render
