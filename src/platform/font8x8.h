// The built-in 8x8 bitmap font used by Screen::out_text_xy and by the window back end's text
// console. The glyphs are drawn as ASCII art in font8x8.cpp and packed at compile time.
//
// Printable ASCII (32..126) has a glyph each. Every other byte value shows a small hollow box,
// so a stray control or high byte is visible rather than silently dropped.
//
// Cell layout: glyphs are five columns wide (columns 1..5); capitals and digits use rows 0..6,
// lower case sits on the same baseline (under row 6) and row 7 is kept for descenders and the
// underscore. Column 7 is always blank, so characters set side by side never touch.
#pragma once

#include "platform/bitmap8x8.h"

namespace sw::platform {

inline constexpr int font_cell_size = 8;

using GlyphRows = Bitmap8x8;

// The glyph of a byte; every byte value has one.
const GlyphRows& font_glyph(unsigned char code);

} // namespace sw::platform
