/*
 * Writes 8-bit RGB pictures as PNG through libpng, either into a file the caller opened or into a
 * file it opens by name. Both entry points check the size with valid before anything is written.
 * write_png sets up libpng with on_error and on_warning, lets write_rows send the header and rows,
 * then destroys the libpng structures and flushes. The named variant adds opening and closing
 * around it.
 */
#include "render/png.h"

#include <png.h>

#include <csetjmp>

namespace sw::render {

namespace {

// libpng reports a failed write through its error callback, which ends in a longjmp back to
// write_rows; nothing with a destructor lives between the two.
void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

bool write_rows(png_structp png, png_infop info, std::FILE* file, int width, int height, const uint8_t* rgb)
{
    // A longjmp from on_error returns here a second time with a nonzero value, which turns any
    // libpng failure into false.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Each row is three bytes per pixel, so for width 100 row y starts at 300·y bytes into rgb.
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb + stride * static_cast<size_t>(y));
    png_write_end(png, info);
    return true;
}

bool valid(int width, int height, std::span<const uint8_t> rgb)
{
    return width >= 1 && height >= 1 && width <= PNG_MAX_SIDE && height <= PNG_MAX_SIDE &&
           rgb.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
}

} // namespace

bool write_png(std::FILE* file, int width, int height, std::span<const uint8_t> rgb)
{
    if (!valid(width, height, rgb))
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // A null info skips writing but still reaches the destroy below, so the write struct is always
    // freed.
    bool ok = info && write_rows(png, info, file, width, height, rgb.data());
    png_destroy_write_struct(&png, &info);
    // Flushing catches write errors still held in the stdio buffer that libpng itself could not
    // see.
    if (std::fflush(file) != 0 || std::ferror(file))
        ok = false;
    return ok;
}

bool write_png(const std::string& name, int width, int height, std::span<const uint8_t> rgb)
{
    // Checked before fopen so that a bad size never creates or truncates the named file.
    if (!valid(width, height, rgb))
        return false;
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file)
        return false;
    bool ok = write_png(file, width, height, rgb);
    if (std::fclose(file) != 0)
        ok = false;
    return ok;
}

} // namespace sw::render
