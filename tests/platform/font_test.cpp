/*
 * Checks the 8x8 font: each printable ASCII code from 33 to 126 has its own non-blank glyph, and
 * space is blank. The box glyph of code 0 matches no printable glyph, and it is also what every
 * control and upper code tested returns.
 */
#include "platform/font8x8.h"

#include <gtest/gtest.h>

#include <set>

namespace sw::platform {
namespace {

TEST(Font, PrintableGlyphsAreDistinctAndVisible)
{
    std::set<GlyphRows> seen;
    for (int code = 33; code <= 126; ++code) {
        const GlyphRows& glyph = font_glyph(static_cast<unsigned char>(code));
        EXPECT_NE(glyph, GlyphRows{}) << "blank glyph for " << char(code);
        EXPECT_TRUE(seen.insert(glyph).second) << "duplicate glyph for " << char(code);
    }
    EXPECT_EQ(font_glyph(' '), GlyphRows{});
    const GlyphRows box = font_glyph(0);
    EXPECT_EQ(seen.count(box), 0u) << "the box must not look like a character";
    for (int code : {0, 9, 10, 31, 127, 128, 200, 255})
        EXPECT_EQ(font_glyph(static_cast<unsigned char>(code)), box) << code;
}

TEST(Font, ColumnSevenIsAlwaysBlank)
{
    // All 256 codes must leave column 7 dark, so glyphs drawn side by side in 8-pixel cells never
    // touch.
    for (int code = 0; code < 256; ++code)
        for (int row = 0; row < font_cell_size; ++row)
            EXPECT_FALSE(bitmap_bit(font_glyph(static_cast<unsigned char>(code)), 7, row))
                << code << " row " << row;
}

} // namespace
} // namespace sw::platform
