// Targa files: the screen dump's layout, failures reported, and how an existing file is
// replaced (a regular file anew, a pipe or link in place).
#include "platform/targa.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sw::platform {
namespace {

TEST(Targa, ScreenDumpLayout)
{
    test::TempDir dir;
    Screen screen(3, 2);
    screen.load_palette(build_palette());
    screen.put_pixel(0, 0, 224); // red (63, 0, 0)
    screen.put_pixel(2, 1, 3);   // blue (0, 0, 63)
    ASSERT_TRUE(dump_screen(screen, (dir / "d.tga").string()));
    const std::string bytes = test::read_file(dir / "d.tga");
    const std::string expected_header{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 32};
    ASSERT_EQ(bytes.size(), 18u + 3 * 2 * 3);
    EXPECT_EQ(bytes.substr(0, 18), expected_header);
    const auto px = [&](int x, int y, int k) {
        return static_cast<unsigned char>(bytes[18 + (y * 3 + x) * 3 + k]);
    };
    EXPECT_EQ(px(0, 0, 0), 0);   // blue
    EXPECT_EQ(px(0, 0, 2), 252); // red, 63 * 4
    EXPECT_EQ(px(2, 1, 0), 252);
    EXPECT_EQ(px(2, 1, 2), 0);
    EXPECT_EQ(px(1, 0, 1), 0);
}

TEST(Targa, FailuresAreReported)
{
    Screen screen(4, 4);
    {
        test::MessageCapture capture;
        EXPECT_FALSE(dump_screen(screen, "/nonexistent-dir/dump.tga"));
        EXPECT_EQ(capture.text(), "Failed to open Targa file: /nonexistent-dir/dump.tga\n");
    }
    {
        test::MessageCapture capture;
        EXPECT_FALSE(dump_screen(screen, "/dev/full"));
        EXPECT_EQ(capture.text(), "Failed to write Targa file: /dev/full\n");
    }
}

// What a dump of a 3x2 screen writes.
constexpr size_t SMALL_DUMP_BYTES = 18 + 3 * 2 * 3;

struct stat status_of(const std::filesystem::path& path)
{
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

TEST(Targa, AnExistingRegularFileIsReplacedNotTruncated)
{
    test::TempDir dir;
    const std::filesystem::path name = dir / "data.tga";
    test::write_file(name, "the previous picture");
    ASSERT_EQ(chmod(name.c_str(), 0640), 0);
    const struct stat before = status_of(name);
    // Held open, the old file keeps its inode number and shows whether it was truncated.
    std::ifstream old(name, std::ios::binary);

    Screen screen(3, 2);
    ASSERT_TRUE(dump_screen(screen, name.string()));
    const struct stat after = status_of(name);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_TRUE(S_ISREG(after.st_mode));
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    EXPECT_EQ(test::read_file(name).size(), SMALL_DUMP_BYTES);
    std::string kept;
    std::getline(old, kept);
    EXPECT_EQ(kept, "the previous picture");

    // A file this user may not write is refused as before, and stays as it was.
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(name.c_str(), 0444), 0);
        test::MessageCapture capture;
        EXPECT_FALSE(dump_screen(screen, name.string()));
        EXPECT_EQ(status_of(name).st_ino, after.st_ino);
        EXPECT_EQ(test::read_file(name).size(), SMALL_DUMP_BYTES);
    }
}

TEST(Targa, PipesAreWrittenInPlaceAndLinksStayLinks)
{
    test::TempDir dir;
    Screen screen(3, 2);

    // A pipe: a reader on the other end gets the picture, and the pipe stays.
    const std::filesystem::path fifo = dir / "pipe.tga";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        const int fd = open(fifo.c_str(), O_RDONLY);
        char buffer[256];
        ssize_t n;
        while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<size_t>(n));
        if (fd >= 0)
            close(fd);
    });
    const bool piped = dump_screen(screen, fifo.string());
    reader.join();
    EXPECT_TRUE(piped);
    EXPECT_EQ(received.size(), SMALL_DUMP_BYTES);
    EXPECT_TRUE(S_ISFIFO(status_of(fifo).st_mode));

    // A symbolic link: the file it points to is replaced, the link stays.
    const std::filesystem::path target = dir / "target.tga";
    const std::filesystem::path link = dir / "link.tga";
    test::write_file(target, "old");
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(dump_screen(screen, link.string()));
    EXPECT_TRUE(S_ISLNK(status_of(link).st_mode));
    EXPECT_TRUE(S_ISREG(status_of(target).st_mode));
    EXPECT_EQ(test::read_file(target).size(), SMALL_DUMP_BYTES);
}

} // namespace
} // namespace sw::platform
