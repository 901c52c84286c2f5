#include "platform/targa.h"

#include "platform/console.h"

#include <array>
#include <vector>

namespace sw::platform {

namespace {

std::array<uint8_t, TARGA_HEADER_BYTES> targa_header(int width, int height)
{
    const auto w = static_cast<uint16_t>(width);
    const auto h = static_cast<uint16_t>(height);
    return {
        0,
        0,
        2,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        static_cast<uint8_t>(w & 0xff),
        static_cast<uint8_t>(w >> 8),
        static_cast<uint8_t>(h & 0xff),
        static_cast<uint8_t>(h >> 8),
        24,
        0x20, // 24 bits per pixel; bit 5: the first row stored is the top row
    };
}

// A colour register as 8-bit red, green, blue: each 6-bit value times 4.
std::array<uint8_t, 3> register_rgb(const platform::Rgb6& c)
{
    return {static_cast<uint8_t>(4 * c.r), static_cast<uint8_t>(4 * c.g), static_cast<uint8_t>(4 * c.b)};
}

} // namespace

TargaFile::~TargaFile() = default;

bool TargaFile::open(const std::string& name, int16_t width, int16_t height)
{
    if (file_)
        close();
    failed_ = false;
    // Written whole or not at all: a regular file already there is removed and the new one takes
    // its name (ext4 writes a file's data to the disk at once when it is truncated and closed,
    // or renamed over another file, so either would make every render wait for the disk). A
    // file we may not write is refused; anything else (a device such as /dev/full, a pipe) is
    // written in place.
    if (!out_.open(name, "wb", Replace::RemovingTheOldFirst))
        return false;
    file_ = out_.stream();
    const std::array<uint8_t, TARGA_HEADER_BYTES> header = targa_header(width, height);
    write(header.data(), header.size());
    return true;
}

void TargaFile::write(const uint8_t* bytes, size_t count)
{
    if (!file_ || failed_)
        return;
    if (std::fwrite(bytes, 1, count, file_) != count)
        failed_ = true;
}

bool TargaFile::close()
{
    if (!file_)
        return false;
    file_ = nullptr;
    if (failed_) {
        out_.abandon();
        return false;
    }
    return out_.commit();
}

void write_screen_pixels(TargaFile& file, const platform::Screen& screen)
{
    const int width = screen.width();
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            const auto rgb = register_rgb(screen.palette_register(screen.get_pixel(x, y)));
            row[3 * x + 0] = rgb[2];
            row[3 * x + 1] = rgb[1];
            row[3 * x + 2] = rgb[0];
        }
        file.write(row.data(), row.size());
    }
}

std::vector<uint8_t> screen_rgb(const platform::Screen& screen)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(screen.width()) * static_cast<size_t>(screen.height()) * 3);
    for (const uint8_t index : screen.pixels()) {
        const auto c = register_rgb(screen.palette_register(index));
        rgb.insert(rgb.end(), c.begin(), c.end());
    }
    return rgb;
}

bool write_targa(std::FILE* file, int width, int height, std::span<const uint8_t> rgb)
{
    if (width < 1 || height < 1 || width > UINT16_MAX || height > UINT16_MAX ||
        rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return false;
    const std::array<uint8_t, TARGA_HEADER_BYTES> header = targa_header(width, height);
    if (std::fwrite(header.data(), 1, header.size(), file) != header.size())
        return false;
    const size_t row_bytes = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> row(row_bytes);
    for (int y = 0; y < height; ++y) {
        const uint8_t* source = rgb.data() + row_bytes * static_cast<size_t>(y);
        for (size_t i = 0; i < row_bytes; i += 3) {
            row[i + 0] = source[i + 2];
            row[i + 1] = source[i + 1];
            row[i + 2] = source[i + 0];
        }
        if (std::fwrite(row.data(), 1, row_bytes, file) != row_bytes)
            return false;
    }
    return std::fflush(file) == 0;
}

bool dump_screen(const platform::Screen& screen, const std::string& name)
{
    TargaFile file;
    if (!file.open(name, static_cast<int16_t>(screen.width()), static_cast<int16_t>(screen.height()))) {
        platform::message("Failed to open Targa file: %s\n", name.c_str());
        return false;
    }
    write_screen_pixels(file, screen);
    if (!file.close()) {
        platform::message("Failed to write Targa file: %s\n", name.c_str());
        return false;
    }
    return true;
}

} // namespace sw::platform
