/*
 * Reads Targa and PNG pictures into 8-bit RGB rows from the top, so that renders from this program
 * and from external tools can be compared. read_picture picks the reader by the PNG signature.
 * compare_pictures tries small shifts of the second picture and keeps the one with the best
 * overlap of non-black pixels, together with the colour difference there. side_by_side and
 * half_size build pictures to look at, and write_picture stores them as PNG.
 */
#include "support/picture_compare.h"

#include "render/png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace sw::test {

namespace {

Picture read_targa_picture(const std::vector<uint8_t>& bytes)
{
    Picture p;
    // Only type 2 (uncompressed true colour) at 24 bits a pixel is read; anything else returns
    // with ok false.
    if (bytes.size() < 18 || bytes[2] != 2 || bytes[16] != 24)
        return p;
    const size_t id_length = bytes[0];
    p.width = bytes[12] | (bytes[13] << 8);
    p.height = bytes[14] | (bytes[15] << 8);
    // Bit 0x20 of the descriptor marks rows stored from the top; otherwise rows are flipped while
    // copying.
    const bool top_down = (bytes[17] & 0x20) != 0;
    const size_t pixels = static_cast<size_t>(p.width) * p.height;
    // The ID field is skipped, and the size must match exactly; at 640x480 with no ID that is
    // 921618 bytes.
    if (bytes.size() != 18 + id_length + pixels * 3)
        return p;
    p.rgb.resize(pixels * 3);
    for (int y = 0; y < p.height; ++y) {
        const int row = top_down ? y : p.height - 1 - y;
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* bgr = &bytes[18 + id_length + (static_cast<size_t>(row) * p.width + x) * 3];
            uint8_t* out = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            // Targa stores blue, green, red, so the channels are swapped.
            out[0] = bgr[2];
            out[1] = bgr[1];
            out[2] = bgr[0];
        }
    }
    p.ok = true;
    return p;
}

// The stored samples as they are: a gamma chunk (POV-Ray writes one of 1.0 for File_Gamma=1.0)
// changes nothing, as the comparison is of the numbers in the files.
bool read_png_rows(png_structp png, png_infop info, std::FILE* file, Picture& p)
{
    // libpng jumps back here on a read error, and the read then fails.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_read_info(png, info);
    // Palette, grey, 16-bit and alpha images are all reduced to 8-bit RGB.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    // An interlaced image is read once per pass, each pass filling more of the same rows.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Rejects any layout that the transforms did not bring to three bytes a pixel.
    if (png_get_rowbytes(png, info) != png_get_image_width(png, info) * 3)
        return false;
    p.width = static_cast<int>(png_get_image_width(png, info));
    p.height = static_cast<int>(png_get_image_height(png, info));
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < p.height; ++y)
            png_read_row(png, &p.rgb[static_cast<size_t>(y) * p.width * 3], nullptr);
    png_read_end(png, nullptr);
    return true;
}

Picture read_png_picture(const std::filesystem::path& path)
{
    Picture p;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return p;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    p.ok = info && read_png_rows(png, info, file, p);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    // A failed read gives an empty Picture instead of a half-filled one.
    return p.ok ? p : Picture{};
}

} // namespace

Picture read_picture(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A file without the PNG signature is tried as Targa.
    if (bytes.size() >= 8 && std::equal(png_signature, png_signature + 8, bytes.begin()))
        return read_png_picture(path);
    return read_targa_picture(bytes);
}

Comparison compare_pictures(const Picture& first, const Picture& second, int max_shift)
{
    Comparison best;
    // Starting below any reachable value lets the first shift tried always become the best.
    best.iou = -1.0;
    if (!first.ok || !second.ok || first.width != second.width || first.height != second.height)
        return Comparison{};
    // The smaller shifts first, so that an equal overlap further out does not win.
    std::vector<std::pair<int, int>> shifts;
    for (int dy = -max_shift; dy <= max_shift; ++dy)
        for (int dx = -max_shift; dx <= max_shift; ++dx)
            shifts.emplace_back(dx, dy);
    // The stable sort orders shifts by distance and keeps scan order among equals. With max_shift
    // 1 that gives (0,0) first, then the four neighbours, then the four diagonals.
    std::stable_sort(shifts.begin(), shifts.end(), [](const auto& a, const auto& b) {
        return std::abs(a.first) + std::abs(a.second) < std::abs(b.first) + std::abs(b.second);
    });
    for (const auto& [dx, dy] : shifts) {
        {
            Comparison c;
            c.shift_x = dx;
            c.shift_y = dy;
            long difference = 0;
            for (int y = 0; y < first.height; ++y) {
                for (int x = 0; x < first.width; ++x) {
                    // The second picture's pixel (sx, sy) is laid on the first picture's (x, y),
                    // which is the same as moving the second picture by (dx, dy).
                    const int sx = x - dx;
                    const int sy = y - dy;
                    const bool a = first.covered(x, y);
                    // Pixels shifted in from outside count as uncovered.
                    const bool b = sx >= 0 && sy >= 0 && sx < second.width && sy < second.height &&
                                   second.covered(sx, sy);
                    if (a || b)
                        ++c.either;
                    if (a && b) {
                        ++c.both;
                        const uint8_t* p = first.at(x, y);
                        const uint8_t* q = second.at(sx, sy);
                        for (int k = 0; k < 3; ++k)
                            difference += std::abs(p[k] - q[k]);
                    }
                }
            }
            // Two empty silhouettes count as a full match. Otherwise, for example, 900 pixels
            // covered by both out of 1000 covered by either give 0.9.
            c.iou = c.either > 0 ? static_cast<double>(c.both) / static_cast<double>(c.either) : 1.0;
            c.mean_difference =
                c.both > 0 ? static_cast<double>(difference) / (3.0 * static_cast<double>(c.both)) : 0.0;
            // Strictly greater, so an equal overlap at a later, farther shift does not replace a
            // nearer one.
            if (c.iou > best.iou)
                best = c;
        }
    }
    return best;
}

Picture side_by_side(const Picture& first, const Picture& second)
{
    constexpr int GAP = 4;
    Picture out;
    if (!first.ok || !second.ok)
        return out;
    // For example, two 640-pixel pictures make a picture 1284 pixels wide. Below the shorter
    // picture the rows stay black.
    out.width = first.width + GAP + second.width;
    out.height = std::max(first.height, second.height);
    out.rgb.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = first.width; x < first.width + GAP; ++x)
            for (int k = 0; k < 3; ++k)
                out.rgb[(static_cast<size_t>(y) * out.width + x) * 3 + k] = 128;
    auto paste = [&](const Picture& p, int left) {
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                for (int k = 0; k < 3; ++k)
                    out.rgb[(static_cast<size_t>(y) * out.width + left + x) * 3 + k] = p.at(x, y)[k];
    };
    paste(first, 0);
    paste(second, first.width + GAP);
    out.ok = true;
    return out;
}

Picture half_size(const Picture& picture)
{
    Picture out;
    if (!picture.ok)
        return out;
    // An odd last column or row is dropped.
    out.width = picture.width / 2;
    out.height = picture.height / 2;
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int k = 0; k < 3; ++k)
                out.rgb[(static_cast<size_t>(y) * out.width + x) * 3 + k] = static_cast<uint8_t>(
                    (picture.at(2 * x, 2 * y)[k] + picture.at(2 * x + 1, 2 * y)[k] +
                     picture.at(2 * x, 2 * y + 1)[k] + picture.at(2 * x + 1, 2 * y + 1)[k] + 2) /
                    4);
    out.ok = true;
    return out;
}

bool write_picture(const std::filesystem::path& path, const Picture& picture)
{
    // A picture that failed to read is not written and gives false.
    return picture.ok && render::write_png(path.string(), picture.width, picture.height, picture.rgb);
}

} // namespace sw::test
