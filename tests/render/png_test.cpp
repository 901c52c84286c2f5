// PNG files: 8-bit RGB, decoded by libpng to the very pixels written.
#include "render/png.h"

#include "support/picture_compare.h"
#include "support/test_support.h"

#include <png.h>

#include <gtest/gtest.h>

#include <random>

namespace sw::render {
namespace {

// Fills width·height·3 bytes from a Mersenne Twister seeded with seed, keeping the low byte of
// each draw, so the same seed always gives the same picture; for example, 7 by 3 gives 63 bytes.
std::vector<uint8_t> noise(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    // The size is multiplied in size_t, starting from the cast width, so large sides do not
    // overflow int.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (uint8_t& b : rgb)
        b = static_cast<uint8_t>(random());
    return rgb;
}

TEST(Png, DecodesToTheSamePixels)
{
    test::TempDir dir;
    for (const auto& [width, height] :
         {std::pair{1, 1}, std::pair{7, 3}, std::pair{3, 7}, std::pair{640, 480}}) {
        // The seed comes from the size, so the transposed sizes get different noise: 7 by 3 gives
        // 7·31 + 3 = 220, and 3 by 7 gives 3·31 + 7 = 100.
        const std::vector<uint8_t> rgb = noise(width, height, static_cast<unsigned>(width * 31 + height));
        const auto path = dir / ("p" + std::to_string(width) + "x" + std::to_string(height) + ".png");
        ASSERT_TRUE(write_png(path.string(), width, height, rgb));

        // The header as libpng reads it: 8-bit RGB, not interlaced.
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        // The read and info structs are freed before the file is closed, so each size reopens the
        // file with fresh state.
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_read_info(png, info);
        EXPECT_EQ(png_get_image_width(png, info), static_cast<png_uint_32>(width));
        EXPECT_EQ(png_get_image_height(png, info), static_cast<png_uint_32>(height));
        EXPECT_EQ(png_get_bit_depth(png, info), 8);
        EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(png_get_interlace_type(png, info), PNG_INTERLACE_NONE);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);

        // Comparing the decoded bytes with rgb one for one checks both the row order and the
        // channel order.
        const test::Picture picture = test::read_picture(path);
        ASSERT_TRUE(picture.ok);
        EXPECT_EQ(picture.width, width);
        EXPECT_EQ(picture.height, height);
        EXPECT_TRUE(picture.rgb == rgb) << width << "x" << height;
    }
}

// A 4 by 4 picture needs 48 bytes. Every case breaks one rule: a zero side even with a matching
// count of 0, negative sides whose product is still 48, 47 or 49 bytes, or a side above
// PNG_MAX_SIDE.
TEST(Png, BadSizesWriteNothing)
{
    test::TempDir dir;
    const std::vector<uint8_t> rgb = noise(4, 4, 1);
    const struct {
        int width, height;
        size_t bytes;
    } cases[] = {{0, 4, 0}, {4, 0, 0}, {-4, -4, 48}, {4, 4, 47}, {4, 4, 49}, {PNG_MAX_SIDE + 1, 1, 48}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes(c.bytes, 7);
        // Every case reuses the same path, so a file left by any case would also fail the checks
        // of the cases after it.
        const auto path = dir / "bad.png";
        EXPECT_FALSE(write_png(path.string(), c.width, c.height, bytes)) << c.width << "x" << c.height;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.width << "x" << c.height;
    }
}

// A write fails in three ways here: the parent directory is missing, the path is a directory, or
// the path is /dev/full, which opens but fails writes for lack of space. The last runs only where
// that device exists.
TEST(Png, FailedWritesAreReported)
{
    test::TempDir dir;
    const std::vector<uint8_t> rgb = noise(64, 64, 2);
    EXPECT_FALSE(write_png((dir / "missing" / "x.png").string(), 64, 64, rgb));
    std::filesystem::create_directory(dir / "folder.png");
    EXPECT_FALSE(write_png((dir / "folder.png").string(), 64, 64, rgb));
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(write_png("/dev/full", 64, 64, rgb));
    }
}

} // namespace
} // namespace sw::render
