#include "render/band_buffers.h"

#include "render/renderer.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <thread>

namespace sw::render {
namespace {

TEST(BandBuffers, BandArithmeticFollowsScreenSizeAndBlockLimit)
{
    struct Case {
        int width, height, limit;
        int32_t blocks, rows_per_block, band_rows, bands;
    };
    const Case cases[] = {
        {640, 480, MAX_BLOCK_PAIRS, 29, 17, 493, 1},
        {1024, 768, MAX_BLOCK_PAIRS, 64, 10, 640, 2},
        {640, 480, 3, 3, 17, 51, 10},
        {320, 200, MAX_BLOCK_PAIRS, 6, 34, 204, 1},
        {800, 600, 1, 1, 13, 13, 47},
        {10922, 2, MAX_BLOCK_PAIRS, 2, 1, 2, 1},
        // One band for the whole picture, the limit lifted: 77 blocks of 10 rows at 1024x768.
        {1024, 768, ONE_BAND_BLOCKS, 77, 10, 770, 1},
        {8192, 1000, ONE_BAND_BLOCKS, 1000, 1, 1000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " limit " << c.limit);
        BandBuffers bands;
        ASSERT_TRUE(allocate_band_buffers(bands, c.width, c.height, c.limit));
        EXPECT_EQ(bands.block_count, c.blocks);
        EXPECT_EQ(bands.rows_per_block, c.rows_per_block);
        EXPECT_EQ(bands.pixels_per_block, c.rows_per_block * c.width);
        EXPECT_EQ(bands.band_rows, c.band_rows);
        EXPECT_EQ(band_count(bands), c.bands);
        ASSERT_EQ(bands.depth_blocks.size(), static_cast<size_t>(c.blocks));
        ASSERT_EQ(bands.color_blocks.size(), static_cast<size_t>(c.blocks));
        for (int32_t i = 0; i < c.blocks; ++i) {
            EXPECT_NE(bands.depth_blocks[i], nullptr);
            EXPECT_NE(bands.color_blocks[i], nullptr);
        }
        release_band_buffers(bands);
        EXPECT_EQ(bands.block_count, 0);
        EXPECT_TRUE(bands.depth_blocks.empty());
        EXPECT_TRUE(bands.color_blocks.empty());
    }
}

TEST(BandBuffers, BandsCoverTheScreenInOrder)
{
    BandBuffers bands;
    ASSERT_TRUE(allocate_band_buffers(bands, 640, 480, 3));
    select_band(bands, 0);
    EXPECT_EQ(bands.band_first_row, 0);
    EXPECT_EQ(bands.band_last_row, 50);
    select_band(bands, 9);
    EXPECT_EQ(bands.band_first_row, 459);
    EXPECT_EQ(bands.band_last_row, 509);
}

TEST(BandBuffers, NoBuffersMeansAMessageAndNothingElse)
{
    struct Case {
        const char* name;
        int width, height, limit;
    };
    const Case cases[] = {
        {"no block allowed", 640, 480, 0},
        {"a row wider than a block", 10923, 10, MAX_BLOCK_PAIRS},
        {"an empty screen", 0, 480, MAX_BLOCK_PAIRS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MessageCapture messages;
        BandBuffers bands;
        EXPECT_FALSE(allocate_band_buffers(bands, c.width, c.height, c.limit));
        EXPECT_EQ(messages.text(), "Failed to allocate buffers\n");
        EXPECT_EQ(bands.block_count, 0);
        EXPECT_EQ(band_count(bands), 0);
    }
}

TEST(BandBuffers, ClearSetsEveryDepthFarAndEveryColourBlack)
{
    BandBuffers bands;
    ASSERT_TRUE(allocate_band_buffers(bands, 640, 480, 3));
    select_band(bands, 0);
    clear_band(bands);
    // Drawn in, then cleared for the next band.
    for (int32_t i = 0; i < bands.block_count; ++i) {
        bands.depth_blocks[i][0] = 7;
        bands.depth_blocks[i][bands.pixels_per_block - 1] = 7;
        bands.color_blocks[i][0] = 7;
        bands.color_blocks[i][3 * bands.pixels_per_block - 1] = 7;
    }
    clear_band(bands);
    for (int32_t i = 0; i < bands.block_count; ++i) {
        for (int32_t p = 0; p < bands.pixels_per_block; ++p)
            ASSERT_EQ(bands.depth_blocks[i][p], DEPTH_CLEAR) << "block " << i << " pixel " << p;
        for (int32_t b = 0; b < 3 * bands.pixels_per_block; ++b)
            ASSERT_EQ(bands.color_blocks[i][b], 0) << "block " << i << " byte " << b;
    }
}

// Leaves the spare memory of a released 640x480 band with every depth and colour byte 7.
void leave_dirty_memory()
{
    BandBuffers used;
    ASSERT_TRUE(allocate_band_buffers(used, 640, 480, ONE_BAND_BLOCKS));
    select_band(used, 0);
    clear_band(used);
    const size_t pixels = static_cast<size_t>(used.block_count) * used.pixels_per_block;
    std::fill_n(used.depth_blocks[0], pixels, uint16_t{7});
    std::fill_n(used.color_blocks[0], 3 * pixels, uint8_t{7});
}

// The memory of released buffers serves the next render, with what that render left in it:
// the first clear must make it black and far again, every row clear its own row only.
TEST(BandBuffers, MemoryKeptFromTheLastRenderIsClearedLikeNew)
{
    for (const bool by_rows : {false, true}) {
        SCOPED_TRACE(by_rows ? "cleared row by row" : "cleared at once");
        leave_dirty_memory();
        BandBuffers bands;
        ASSERT_TRUE(allocate_band_buffers(bands, 640, 480, ONE_BAND_BLOCKS));
        EXPECT_FALSE(bands.colors_zero) << "the memory of the buffers gone was not kept";
        select_band(bands, 0);
        if (!by_rows) {
            clear_band(bands);
        } else {
            clear_band_row(bands, 5);
            // One row cleared, its neighbours not yet.
            EXPECT_EQ(bands.depth_blocks[0][5 * 640], DEPTH_CLEAR);
            EXPECT_EQ(bands.color_blocks[0][3 * (5 * 640 + 639) + 2], 0);
            EXPECT_EQ(bands.depth_blocks[0][4 * 640 + 639], bands.colors_zero ? 0 : 7);
            EXPECT_EQ(bands.depth_blocks[0][6 * 640], bands.colors_zero ? 0 : 7);
            for (int32_t row = bands.band_first_row; row <= bands.band_last_row; ++row)
                clear_band_row(bands, row);
        }
        const std::span<const uint8_t> rows = band_pixel_rows(bands);
        ASSERT_EQ(rows.size(), size_t{640} * 480 * 3);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), 0), static_cast<ptrdiff_t>(rows.size()));
        const size_t pixels = static_cast<size_t>(bands.band_rows) * 640;
        EXPECT_EQ(std::count(bands.depth_blocks[0], bands.depth_blocks[0] + pixels, DEPTH_CLEAR),
                  static_cast<ptrdiff_t>(pixels));
        release_band_buffers(bands);
    }
}

// Whether every depth of the band's blocks is DEPTH_CLEAR and every colour byte 0.
bool band_is_clear(const BandBuffers& bands)
{
    const size_t pixels = static_cast<size_t>(bands.block_count) * bands.pixels_per_block;
    return std::all_of(bands.depth_blocks[0], bands.depth_blocks[0] + pixels,
                       [](uint16_t d) { return d == DEPTH_CLEAR; }) &&
           std::all_of(bands.color_blocks[0], bands.color_blocks[0] + 3 * pixels,
                       [](uint8_t c) { return c == 0; });
}

// Prepared memory comes mapped and clear, whatever the last render left in the memory kept;
// prepared for another screen it counts as used, and clearing makes it right.
TEST(BandBuffers, PreparedMemoryComesClearForItsScreenOnly)
{
    leave_dirty_memory();
    prepare_band_memory(640, 480);
    wait_for_band_preparation();
    {
        BandBuffers bands;
        ASSERT_TRUE(allocate_band_buffers(bands, 640, 480, ONE_BAND_BLOCKS, false));
        EXPECT_TRUE(bands.depths_clear);
        EXPECT_TRUE(bands.colors_zero);
        EXPECT_TRUE(bands.mapped);
        EXPECT_TRUE(band_is_clear(bands));
    }
    leave_dirty_memory();
    prepare_band_memory(640, 480);
    wait_for_band_preparation();
    BandBuffers smaller;
    ASSERT_TRUE(allocate_band_buffers(smaller, 320, 200, ONE_BAND_BLOCKS, false));
    EXPECT_FALSE(smaller.depths_clear) << "laid out for 640x480, not for this screen";
    select_band(smaller, 0);
    for (int32_t row = smaller.band_first_row; row <= smaller.band_last_row; ++row)
        clear_band_row(smaller, row);
    EXPECT_TRUE(band_is_clear(smaller));
}

// An allocation that comes at any moment of a preparation (before its thread begins, while it
// works, after) gets memory it may trust: whatever its flags say is so, and a clear makes it
// all clear. Which moment each round meets is the system's to say; the prepared memory itself
// is checked above.
TEST(BandBuffers, AnAllocationAtAnyMomentOfAPreparationIsSound)
{
    for (int round = 0; round < 40; ++round) {
        leave_dirty_memory();
        prepare_band_memory(640, 480);
        if (round % 2)
            std::this_thread::sleep_for(std::chrono::microseconds(50 * round));
        BandBuffers bands;
        ASSERT_TRUE(allocate_band_buffers(bands, 640, 480, ONE_BAND_BLOCKS, false));
        if (bands.depths_clear) {
            ASSERT_TRUE(band_is_clear(bands)) << "round " << round;
        }
        select_band(bands, 0);
        clear_band(bands);
        ASSERT_TRUE(band_is_clear(bands)) << "round " << round;
    }
}

// A distinct colour for every pixel: red = row, green = column, blue = 7 (bytes).
void paint_band(Renderer& renderer)
{
    const BandBuffers& bands = renderer.bands();
    for (int row = bands.band_first_row; row <= bands.band_last_row; ++row)
        for (int column = 0; column < bands.screen_width; ++column)
            renderer.color_write(column, row, ((row % 256) + 0.5f) / 255.0f, ((column % 256) + 0.5f) / 255.0f,
                                 7.5f / 255.0f);
}

TEST(BandBuffers, BandPixelsAreBlueGreenRedRowsTopDownUpToTheScreenBottom)
{
    platform::Screen screen(640, 480);
    view::ViewState view;
    view.view_width = 640;
    view.view_height = 480;
    Renderer renderer(screen, view);
    ASSERT_TRUE(allocate_band_buffers(renderer.bands(), 640, 480, 3));

    struct Case {
        int32_t band, first_row, rows;
    };
    // The first band spans three blocks; the last is cut at the screen's bottom row.
    for (const Case& c : {Case{0, 0, 51}, Case{4, 204, 51}, Case{9, 459, 21}}) {
        SCOPED_TRACE(testing::Message() << "band " << c.band);
        select_band(renderer.bands(), c.band);
        clear_band(renderer.bands());
        paint_band(renderer);
        const std::span<const uint8_t> out = band_pixel_rows(renderer.bands());
        ASSERT_EQ(out.size(), static_cast<size_t>(c.rows) * 640 * 3);
        for (int r = 0; r < c.rows; ++r) {
            const int row = c.first_row + r;
            for (int column = 0; column < 640; ++column) {
                const size_t at = (static_cast<size_t>(r) * 640 + column) * 3;
                ASSERT_EQ(out[at + 0], 7) << row << "," << column;
                ASSERT_EQ(out[at + 1], column % 256) << row << "," << column;
                ASSERT_EQ(out[at + 2], row % 256) << row << "," << column;
            }
        }
    }
}

TEST(BandBuffers, UncoveredPixelsAreWrittenBlack)
{
    platform::Screen screen(4, 3);
    view::ViewState view;
    view.view_width = 4;
    view.view_height = 3;
    Renderer renderer(screen, view);
    ASSERT_TRUE(allocate_band_buffers(renderer.bands(), 4, 3));
    select_band(renderer.bands(), 0);
    clear_band(renderer.bands());
    renderer.color_write(1, 2, 1.0f, 0.5f, 0.0f);
    const std::span<const uint8_t> rows = band_pixel_rows(renderer.bands());
    const std::vector<uint8_t> out(rows.begin(), rows.end());
    std::vector<uint8_t> expected(4 * 3 * 3, 0);
    expected[(2 * 4 + 1) * 3 + 0] = 0;
    expected[(2 * 4 + 1) * 3 + 1] = 127;
    expected[(2 * 4 + 1) * 3 + 2] = 255;
    EXPECT_EQ(out, expected);
}

} // namespace
} // namespace sw::render
