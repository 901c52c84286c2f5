#include "render/band_buffers.h"

#include "platform/console.h"

#include <algorithm>
#include <new>

namespace sw::render {

bool allocate_band_buffers(BandBuffers& bands, int screen_width, int screen_height, int block_limit)
{
    release_band_buffers(bands);
    // A screen wider than a block, or with no pixels, cannot be laid out in whole rows.
    if (screen_width < 1 || screen_width > BLOCK_PIXELS || screen_height < 1 || block_limit < 1) {
        platform::message("Failed to allocate buffers\n");
        return false;
    }

    const int32_t rows_per_block = BLOCK_PIXELS / screen_width;
    const int32_t pixels_per_block = rows_per_block * screen_width;
    const int32_t wanted = std::min((screen_height + rows_per_block - 1) / rows_per_block, block_limit);
    bands.depth_blocks.reserve(static_cast<size_t>(wanted));
    bands.color_blocks.reserve(static_cast<size_t>(wanted));
    while (bands.block_count < wanted) {
        std::unique_ptr<uint16_t[]> depths(new (std::nothrow) uint16_t[pixels_per_block]);
        std::unique_ptr<uint8_t[]> colors(new (std::nothrow)
                                              uint8_t[3 * static_cast<size_t>(pixels_per_block)]);
        if (!depths || !colors)
            break;
        bands.depth_blocks.push_back(std::move(depths));
        bands.color_blocks.push_back(std::move(colors));
        ++bands.block_count;
    }
    if (bands.block_count == 0) {
        platform::message("Failed to allocate buffers\n");
        return false;
    }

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
    for (int32_t i = 0; i < bands.block_count; ++i) {
        std::fill_n(bands.depth_blocks[i].get(), bands.pixels_per_block, DEPTH_CLEAR);
        std::fill_n(bands.color_blocks[i].get(), 3 * bands.pixels_per_block, uint8_t{0});
    }
}

void write_band_pixels(const BandBuffers& bands, std::vector<uint8_t>& out)
{
    out.clear();
    const int32_t last_row = std::min(bands.band_last_row, bands.screen_height - 1);
    if (last_row < bands.band_first_row)
        return;
    const size_t row_bytes = 3 * static_cast<size_t>(bands.screen_width);
    out.resize(row_bytes * static_cast<size_t>(last_row - bands.band_first_row + 1), 0);
    uint8_t* target = out.data();
    for (int32_t row = bands.band_first_row; row <= last_row; ++row, target += row_bytes) {
        BandSlot slot;
        if (!locate_band_pixel(bands, 0, row, slot))
            continue; // a row the blocks do not reach stays black
        const uint8_t* rgb = bands.color_blocks[slot.block].get() + 3 * slot.element;
        for (int32_t column = 0; column < bands.screen_width; ++column, rgb += 3) {
            target[3 * column + 0] = rgb[2];
            target[3 * column + 1] = rgb[1];
            target[3 * column + 2] = rgb[0];
        }
    }
}

} // namespace sw::render
