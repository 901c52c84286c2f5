#include "render/band_buffers.h"

#include "platform/console.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace sw::render {

namespace {

// How the blocks of one band over a screen lie in memory: block_count pairs of
// pixels_per_block pixels, the depths first (2 bytes a pixel), then the colours (3).
struct Layout {
    int32_t rows_per_block = 0;
    int32_t pixels_per_block = 0;
    int32_t block_count = 0;

    size_t depth_bytes() const
    {
        return 2 * static_cast<size_t>(pixels_per_block) * static_cast<size_t>(block_count);
    }
    size_t bytes() const
    {
        return 5 * static_cast<size_t>(pixels_per_block) * static_cast<size_t>(block_count);
    }
    bool operator==(const Layout&) const = default;
};

// The layout of as many block pairs as one band over the screen needs, at most block_limit;
// false when a block cannot hold one row or there is nothing to lay out.
bool layout_for(int screen_width, int screen_height, int block_limit, Layout& layout)
{
    if (screen_width < 1 || screen_width > BLOCK_PIXELS || screen_height < 1 || block_limit < 1)
        return false;
    layout.rows_per_block = BLOCK_PIXELS / screen_width;
    layout.pixels_per_block = layout.rows_per_block * screen_width;
    layout.block_count =
        std::min((screen_height + layout.rows_per_block - 1) / layout.rows_per_block, block_limit);
    return true;
}

// Band memory between renders, and what is known of what it holds.
struct Kept {
    platform::PageMemory memory;
    bool mapped = false;
    bool zero = false; // all of it 0, as the system gave it
    // Laid out as prepared (layout), every depth DEPTH_CLEAR and every colour 0.
    bool clear = false;
    Layout layout;
};

// The memory of the buffers released last, or prepared, kept for the next render: a render
// after another of the same size or smaller then maps no new pages. Larger memory is given
// back at once.
constexpr size_t SPARE_LIMIT = size_t{64} << 20;
std::mutex spare_mutex;
std::condition_variable spare_changed;
Kept spare; // guarded by spare_mutex
enum class Preparing { NO, WAITING, WORKING };
Preparing preparing = Preparing::NO; // guarded by spare_mutex
// The preparing thread, joined before it is replaced and at exit (before the above go).
struct Preparer {
    std::thread thread;
    ~Preparer()
    {
        if (thread.joinable())
            thread.join();
    }
} preparer;

// Memory for layout, the spare if it is large enough (after any preparation under way).
Kept take_memory(const Layout& layout, bool map_now)
{
    {
        std::unique_lock lock(spare_mutex);
        // A preparation not begun yet is given up: this render will not wait for a thread to start.
        if (preparing == Preparing::WAITING)
            preparing = Preparing::NO;
        spare_changed.wait(lock, [] { return preparing != Preparing::WORKING; });
        if (spare.memory.size() >= layout.bytes()) {
            Kept kept = std::move(spare);
            spare = Kept();
            kept.clear = kept.clear && kept.layout == layout;
            return kept;
        }
    }
    Kept fresh;
    fresh.memory = platform::PageMemory(layout.bytes(), map_now);
    fresh.mapped = map_now;
    fresh.zero = true;
    return fresh;
}

} // namespace

void prepare_band_memory(int screen_width, int screen_height)
{
    Layout layout;
    if (!layout_for(screen_width, screen_height, ONE_BAND_BLOCKS, layout) || layout.bytes() > SPARE_LIMIT)
        return;
    if (preparer.thread.joinable())
        preparer.thread.join();
    {
        const std::lock_guard lock(spare_mutex);
        if (spare.clear && spare.layout == layout)
            return;
        preparing = Preparing::WAITING;
    }
    try {
        preparer.thread = std::thread([layout] {
            {
                const std::lock_guard lock(spare_mutex);
                if (preparing != Preparing::WAITING)
                    return;
                preparing = Preparing::WORKING;
            }
            Kept ready;
            ready.memory = platform::PageMemory(layout.bytes(), true);
            if (ready.memory) {
                std::fill_n(static_cast<uint16_t*>(ready.memory.data()), layout.depth_bytes() / 2,
                            DEPTH_CLEAR);
                ready.mapped = true;
                ready.clear = true;
                ready.layout = layout;
            }
            Kept old;
            {
                const std::lock_guard lock(spare_mutex);
                if (ready.memory) {
                    old = std::move(spare);
                    spare = std::move(ready);
                }
                preparing = Preparing::NO;
            }
            spare_changed.notify_all();
        });
    } catch (const std::system_error&) {
        const std::lock_guard lock(spare_mutex);
        preparing = Preparing::NO;
    }
}

void wait_for_band_preparation()
{
    std::unique_lock lock(spare_mutex);
    spare_changed.wait(lock, [] { return preparing == Preparing::NO; });
}

bool allocate_band_buffers(BandBuffers& bands, int screen_width, int screen_height, int block_limit,
                           bool map_now)
{
    release_band_buffers(bands);
    Layout layout;
    // A screen wider than a block, or with no pixels, cannot be laid out in whole rows.
    if (!layout_for(screen_width, screen_height, block_limit, layout)) {
        platform::message("Failed to allocate buffers\n");
        return false;
    }

    // Short of memory, fewer blocks make more bands.
    Kept kept;
    while (layout.block_count > 0) {
        kept = take_memory(layout, map_now);
        if (kept.memory)
            break;
        layout.block_count /= 2;
    }
    if (!kept.memory) {
        platform::message("Failed to allocate buffers\n");
        return false;
    }
    bands.memory = std::move(kept.memory);

    const int32_t wanted = layout.block_count;
    const int32_t pixels_per_block = layout.pixels_per_block;
    auto* depths = static_cast<uint16_t*>(bands.memory.data());
    auto* colors = reinterpret_cast<uint8_t*>(depths + static_cast<size_t>(wanted) * pixels_per_block);
    bands.depth_blocks.reserve(static_cast<size_t>(wanted));
    bands.color_blocks.reserve(static_cast<size_t>(wanted));
    for (int32_t i = 0; i < wanted; ++i) {
        bands.depth_blocks.push_back(depths + static_cast<size_t>(i) * pixels_per_block);
        bands.color_blocks.push_back(colors + 3 * static_cast<size_t>(i) * pixels_per_block);
    }
    bands.colors_zero = kept.zero || kept.clear;
    bands.depths_clear = kept.clear;
    bands.mapped = kept.mapped;
    bands.block_count = wanted;
    bands.screen_width = screen_width;
    bands.screen_height = screen_height;
    bands.rows_per_block = layout.rows_per_block;
    bands.pixels_per_block = pixels_per_block;
    bands.band_rows = bands.block_count * bands.rows_per_block;
    return true;
}

BandBuffers::~BandBuffers() { release_band_buffers(*this); }

void release_band_buffers(BandBuffers& bands)
{
    bands.depth_blocks.clear();
    bands.color_blocks.clear();
    if (bands.memory && bands.memory.size() <= SPARE_LIMIT) {
        Kept used;
        used.memory = std::move(bands.memory);
        used.mapped = bands.mapped;
        Kept old;
        const std::lock_guard lock(spare_mutex);
        old = std::move(spare);
        spare = std::move(used);
    }
    bands.memory = platform::PageMemory();
    bands.colors_zero = false;
    bands.depths_clear = false;
    bands.mapped = false;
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
    if (!bands.depths_clear)
        std::fill_n(bands.depth_blocks[0], pixels, DEPTH_CLEAR);
    if (!bands.colors_zero)
        std::fill_n(bands.color_blocks[0], 3 * pixels, uint8_t{0});
    bands.colors_zero = false;
    bands.depths_clear = false;
}

void clear_band_row(BandBuffers& bands, int32_t row)
{
    BandSlot slot;
    if (!locate_band_pixel(bands, 0, row, slot))
        return;
    const size_t width = static_cast<size_t>(bands.screen_width);
    if (!bands.depths_clear)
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
