/*
 * Reads PNG files into 8-bit RGB images through libpng's classic read interface and writes RGB
 * images through its simplified interface. read_png has libpng expand palettes and low bit depths,
 * cut 16-bit samples to 8, drop alpha and widen grey, then read the rows straight into the image's
 * own buffer. write_png hands over the packed buffer whole.
 */
#include "png_image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace sw::truth {

namespace {

// Closes the file when the unique_ptr goes, so every early return of read_png releases it.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

// The classic interface, with no gamma handling: the bytes are taken as stored (the ray
// tracer writes linear values with File_Gamma=1.0, which the simplified interface would
// re-encode as sRGB).
bool read_png(const std::string& path, RgbImage& image)
{
    File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // On any libpng error control jumps back here with setjmp nonzero, and the structs are freed
    // before false is returned.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    const png_byte color = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    if (color & PNG_COLOR_MASK_ALPHA)
        png_set_strip_alpha(png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    // After the transforms a row must be three bytes a pixel; any other layout is refused before a
    // buffer of that size is read into.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(image.width) * 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    image.rgb.assign(static_cast<size_t>(image.width) * image.height * 3, 0);
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<size_t>(y)] = image.at(0, y);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool write_png(const std::string& path, const RgbImage& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
}

} // namespace sw::truth
