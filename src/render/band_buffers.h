// The depth and colour buffers of the shaded renderer. The picture is rendered in horizontal
// bands of whole screen rows; a band lives in fixed-size blocks, each holding rows_per_block
// whole rows. Pixel (column, row) of the band, with r = row - band_first_row, is element
// column + (r mod rows_per_block) * screen_width of block r / rows_per_block.
//
// Every block lives in one allocation, the depth blocks one after another, then the colour
// blocks: a band's depths, and its colours, are each one array of whole rows. The colours are
// kept in the order of the Targa file's pixels, so a band's rows go to the file as they are.
//
// The buffers exist only during one render: the renderer that render_picture makes for it holds
// them, and they go with it; their memory is kept for the next render (up to 64 MiB), which then
// maps no new pages. Before the first render the memory can be made ready on a thread of its
// own (prepare_band_memory). Rows are screen rows, 0 at the top.
#pragma once

#include "platform/page_memory.h"

#include <cstdint>
#include <span>
#include <vector>

namespace sw::render {

inline constexpr int32_t BLOCK_BYTES = 32767;
// Three-byte colour pixels in one block (BLOCK_BYTES / 3); a depth block holds more.
inline constexpr int32_t BLOCK_PIXELS = 10922;
// The screen render's limit on block pairs.
inline constexpr int32_t MAX_BLOCK_PAIRS = 64;
// A limit that never binds: as many block pairs as one band over the whole picture needs.
inline constexpr int32_t ONE_BAND_BLOCKS = INT32_MAX;
// The depth of a pixel that nothing has covered yet; every stored depth is below it.
inline constexpr uint16_t DEPTH_CLEAR = 65535;

struct BandBuffers {
    // block_count blocks of pixels_per_block pixels (at most BLOCK_BYTES bytes): one 16-bit
    // depth, or three colour bytes (blue, green, red), per pixel; all of them in memory.
    platform::PageMemory memory;
    std::vector<uint16_t*> depth_blocks;
    std::vector<uint8_t*> color_blocks;
    // What the memory holds as the allocation gave it, for the first clear to leave be: every
    // colour byte 0, every depth DEPTH_CLEAR (the memory was prepared).
    bool colors_zero = false;
    bool depths_clear = false;
    // Every page is mapped already (see platform/page_memory.h).
    bool mapped = false;
    int32_t block_count = 0;
    int32_t rows_per_block = 0;
    int32_t pixels_per_block = 0;
    int32_t band_rows = 0;
    // The band being rendered, inclusive; empty (last < first) until select_band.
    int32_t band_first_row = 0;
    int32_t band_last_row = -1;
    // The screen size the blocks were laid out for.
    int32_t screen_width = 0;
    int32_t screen_height = 0;

    BandBuffers() = default;
    BandBuffers(const BandBuffers&) = delete;
    BandBuffers& operator=(const BandBuffers&) = delete;
    // Keeps the memory for the next render (release_band_buffers).
    ~BandBuffers();
};

// Gets as many block pairs as one band over the whole screen needs, at most block_limit (a
// smaller limit makes the render run in more bands), or as many of those as there is memory for. Returns
// false after printing "Failed to allocate buffers\n" when not one pair could be had, or when a block cannot
// hold one whole row of the screen.
// With map_now the memory comes with its pages mapped (see platform/page_memory.h); without,
// they are mapped as they are first touched, by whichever thread touches them.
bool allocate_band_buffers(BandBuffers& bands, int screen_width, int screen_height,
                           int block_limit = MAX_BLOCK_PAIRS, bool map_now = true);
// Frees every block at once and leaves no band selected.
void release_band_buffers(BandBuffers& bands);

// Starts making ready, on a thread of its own, the memory of one band over a screen of
// screen_width x screen_height pixels: mapped, every depth DEPTH_CLEAR and every colour 0. The
// next allocate_band_buffers for that screen takes it so and needs no clearing; one that comes
// before the thread has begun goes without (the thread then does nothing), one that comes while
// it works waits for it. For a render on more than one thread, soon after: the calling thread
// goes on at once (loading a scene, drawing) while another core does the mapping.
void prepare_band_memory(int screen_width, int screen_height);
// Waits until a preparation asked for has begun and ended.
void wait_for_band_preparation();

// Bands needed to cover the screen (0 without buffers).
int32_t band_count(const BandBuffers& bands);
// Makes band number band (0 = top) the current one.
void select_band(BandBuffers& bands, int32_t band);
// Every depth to DEPTH_CLEAR and every colour byte to 0 (what already is, is left be).
void clear_band(BandBuffers& bands);
// clear_band for one row of the current band (a screen row; nothing outside the band), for
// renderers that share the band and clear each its own rows. The colours are left as they
// are while colors_zero holds, the depths while depths_clear holds: the owner of the buffers
// clears those flags when all are done.
void clear_band_row(BandBuffers& bands, int32_t row);

// The current band's rows that lie on the screen (band_first_row up to the smaller of
// band_last_row and screen_height - 1), top row first, each row's screen_width pixels from
// column 0 as blue, green, red: the pixel data of an uncompressed 24-bit top-down Targa image.
// Empty without buffers or band. Valid until the buffers change.
std::span<const uint8_t> band_pixel_rows(const BandBuffers& bands);

// Where pixel (column, row) of the current band lives. False, touching nothing, when the row
// is outside the band or the column outside the screen.
struct BandSlot {
    int32_t block;
    int32_t element;
};
inline bool locate_band_pixel(const BandBuffers& bands, int column, int row, BandSlot& slot)
{
    if (row < bands.band_first_row || row > bands.band_last_row || column < 0 || column >= bands.screen_width)
        return false;
    const int32_t r = row - bands.band_first_row;
    slot.block = r / bands.rows_per_block;
    if (slot.block >= bands.block_count)
        return false;
    slot.element = column + (r % bands.rows_per_block) * bands.screen_width;
    return true;
}

} // namespace sw::render
