#include "platform/targa.h"

#include "platform/console.h"

#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace sw::platform {

TargaFile::~TargaFile()
{
    if (file_)
        std::fclose(file_);
}

bool TargaFile::open(const std::string& name, int16_t width, int16_t height)
{
    if (file_)
        close();
    failed_ = false;
    // A regular file already there is removed and made anew instead of truncated: ext4 writes
    // a truncated file's new data to the disk when it is closed, so every render would wait for
    // the disk. The new file keeps the old one's permissions. A file we may not write is left
    // for fopen to refuse, as before; anything else (a device such as /dev/full, a pipe, a
    // symbolic link) is opened and written in place.
    struct stat old;
    const bool replace = lstat(name.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
                         access(name.c_str(), W_OK) == 0 && unlink(name.c_str()) == 0;
    file_ = std::fopen(name.c_str(), "wb");
    if (!file_)
        return false;
    if (replace)
        fchmod(fileno(file_), old.st_mode & 0777);
    const auto w = static_cast<uint16_t>(width);
    const auto h = static_cast<uint16_t>(height);
    const uint8_t header[TARGA_HEADER_BYTES] = {
        0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        static_cast<uint8_t>(w & 0xff), static_cast<uint8_t>(w >> 8),
        static_cast<uint8_t>(h & 0xff), static_cast<uint8_t>(h >> 8),
        24, 0x20, // 24 bits per pixel; bit 5: the first row stored is the top row
    };
    write(header, sizeof header);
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
    bool ok = !failed_;
    if (std::fflush(file_) != 0 || std::ferror(file_))
        ok = false;
    if (std::fclose(file_) != 0)
        ok = false;
    file_ = nullptr;
    return ok;
}

void write_screen_pixels(TargaFile& file, const platform::Screen& screen)
{
    const int width = screen.width();
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            const platform::Rgb6 c = screen.palette_register(screen.get_pixel(x, y));
            row[3 * x + 0] = static_cast<uint8_t>(4 * c.b);
            row[3 * x + 1] = static_cast<uint8_t>(4 * c.g);
            row[3 * x + 2] = static_cast<uint8_t>(4 * c.r);
        }
        file.write(row.data(), row.size());
    }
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
