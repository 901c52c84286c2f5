/*
 * Tests OutputFile and write_whole_file, which write to a temporary file beside the target and put
 * it in place only on commit. Whether the commit succeeds or the file is abandoned, the checks
 * look at the target's contents, its mode and inode, the reported WriteStatus and errno, and the
 * directory listing. Links are written through, and a device is written in place.
 */
#include "platform/output_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace sw::platform {
namespace {

namespace fs = std::filesystem;

// fputs returns a non-negative value on success and EOF on failure, so this is true only when the
// text was accepted.
bool put(std::FILE* file, const std::string& text) { return std::fputs(text.c_str(), file) >= 0; }

// Either way of replacing the target: the old file until the commit, the new one after.
TEST(OutputFile, TheTargetKeepsItsOldContentsUntilTheCommit)
{
    // Both replacement strategies must behave the same from outside, so each runs in a fresh
    // directory under its own trace label.
    for (const Replace replace : {Replace::Atomically, Replace::RemovingTheOldFirst}) {
        SCOPED_TRACE(replace == Replace::Atomically ? "atomically" : "removing the old first");
        test::TempDir dir;
        const fs::path target = dir / "out.txt";
        test::write_file(target, "old\n");
        // A mode unlike the usual default, so the check after the commit shows that the old file's
        // permissions carried over to its replacement.
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        struct stat before;
        ASSERT_EQ(::stat(target.c_str(), &before), 0);

        OutputFile out;
        ASSERT_TRUE(out.open(target.string(), "w", replace));
        ASSERT_TRUE(put(out.stream(), "new\n"));
        // Flushing pushes the text out of the stdio buffer, so the target still reading "old"
        // shows that the bytes went to the separate temporary file.
        std::fflush(out.stream());
        EXPECT_EQ(test::read_file(target), "old\n");
        EXPECT_EQ(test::directory_entries(dir.path()).size(),
                  2u); // the target and the temporary file beside it
        ASSERT_TRUE(out.commit());

        EXPECT_EQ(test::read_file(target), "new\n");
        EXPECT_EQ(test::directory_entries(dir.path()), std::vector<std::string>{"out.txt"});
        struct stat st;
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        // A different inode means the target was replaced by the new file rather than rewritten in
        // place.
        EXPECT_NE(st.st_ino, before.st_ino);
    }
}

// A write that failed removes nothing, however the target would have been replaced.
TEST(OutputFile, AFailedWriteNeverRemovesTheOldFile)
{
    test::TempDir dir;
    const fs::path target = dir / "out.txt";
    test::write_file(target, "old\n");
    OutputFile out;
    // A stream opened for reading rejects writes, so the commit must fail even under
    // RemovingTheOldFirst.
    ASSERT_TRUE(
        out.open(target.string(), "r", Replace::RemovingTheOldFirst)); // a stream that cannot be written
    EXPECT_EQ(std::fputs("new\n", out.stream()), EOF);
    EXPECT_FALSE(out.commit());
    EXPECT_EQ(test::read_file(target), "old\n");
    EXPECT_EQ(test::directory_entries(dir.path()), std::vector<std::string>{"out.txt"});
}

TEST(OutputFile, AnAbandonedOrFailedFileLeavesTheTargetAsItWas)
{
    test::TempDir dir;
    const fs::path target = dir / "out.txt";
    test::write_file(target, "old\n");
    {
        // Destroying an uncommitted OutputFile must drop its temporary file and leave the target
        // alone.
        OutputFile out;
        ASSERT_TRUE(out.open(target.string(), "w"));
        put(out.stream(), "half");
    } // not committed
    EXPECT_EQ(test::read_file(target), "old\n");
    EXPECT_EQ(test::directory_entries(dir.path()), std::vector<std::string>{"out.txt"});

    int error = 0;
    const WriteStatus status = write_whole_file(
        target.string(), "w",
        [](std::FILE* file) {
            put(file, "half");
            // The writer signals failure by returning false, and the errno set here must come back
            // through the error out-parameter.
            errno = ENOSPC;
            return false;
        },
        &error);
    EXPECT_EQ(status, WriteStatus::WriteFailed);
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(test::read_file(target), "old\n");
    EXPECT_EQ(test::directory_entries(dir.path()), std::vector<std::string>{"out.txt"});
}

TEST(OutputFile, ANewFileGetsTheModeFopenWouldGiveIt)
{
    test::TempDir dir;
    const fs::path target = dir / "new.txt";
    ASSERT_EQ(write_whole_file(target.string(), "w", [](std::FILE* f) { return put(f, "x"); }),
              WriteStatus::Written);
    // umask can only be read by setting it, so it is set to 0 and restored at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(test::read_file(target), "x");
}

TEST(OutputFile, NamesThatCannotBeCreatedAreRefusedWithTheirReason)
{
    test::TempDir dir;
    struct Case {
        std::string name;
        int error;
    };
    // A missing parent gives ENOENT, and a directory name gives EISDIR with or without a trailing
    // slash. A 300-byte component is longer than common file systems allow.
    const Case cases[] = {
        {(dir / "missing" / "x.txt").string(), ENOENT},
        {dir.path().string(), EISDIR},
        {(dir / "missing/").string(), EISDIR},
        {(dir / std::string(300, 'n')).string(), ENAMETOOLONG},
    };
    for (const Case& c : cases) {
        int error = 0;
        EXPECT_EQ(write_whole_file(
                      c.name, "w", [](std::FILE* f) { return put(f, "x"); }, &error),
                  WriteStatus::CannotOpen)
            << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    // Failed opens must leave no temporary files behind.
    EXPECT_TRUE(test::directory_entries(dir.path()).empty());

    // A file this user may not write stays as it is (root may write anything).
    if (::geteuid() != 0) {
        const fs::path locked = dir / "locked.txt";
        test::write_file(locked, "keep\n");
        // With the file read-only, the open is refused and the old contents stay.
        ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
        EXPECT_EQ(write_whole_file(locked.string(), "w", [](std::FILE* f) { return put(f, "x"); }),
                  WriteStatus::CannotOpen);
        EXPECT_EQ(test::read_file(locked), "keep\n");
    }
}

TEST(OutputFile, ALinkStaysALinkAndADeviceIsWrittenInPlace)
{
    test::TempDir dir;
    const fs::path real = dir / "real.txt";
    test::write_file(real, "old\n");
    // Writing through the link must change the file it points at, while the link itself stays a
    // link.
    fs::create_symlink(real, dir / "link.txt");
    ASSERT_EQ(
        write_whole_file((dir / "link.txt").string(), "w", [](std::FILE* f) { return put(f, "new\n"); }),
        WriteStatus::Written);
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(test::read_file(real), "new\n");
    EXPECT_EQ(test::directory_entries(dir.path()), (std::vector<std::string>{"link.txt", "real.txt"}));

    // A link whose file does not exist yet is followed: the file is made where it leads.
    fs::create_symlink(dir / "made.txt", dir / "ahead.txt");
    ASSERT_EQ(
        write_whole_file((dir / "ahead.txt").string(), "w", [](std::FILE* f) { return put(f, "made\n"); }),
        WriteStatus::Written);
    EXPECT_TRUE(fs::is_symlink(dir / "ahead.txt"));
    EXPECT_EQ(test::read_file(dir / "made.txt"), "made\n");

    // /dev/full rejects every write with ENOSPC, so the result must be WriteFailed, and the device
    // must still be a character device, not a regular file put in its place.
    if (fs::exists("/dev/full")) {
        int error = 0;
        EXPECT_EQ(write_whole_file(
                      "/dev/full", "w", [](std::FILE* f) { return put(f, "x"); }, &error),
                  WriteStatus::WriteFailed);
        EXPECT_EQ(error, ENOSPC);
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
}

} // namespace
} // namespace sw::platform
