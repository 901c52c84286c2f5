// Start-up, the command line and the screen dump, through the real binary.
#include "support/session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace sw::test {
namespace {

// The exact menu that start-up prints before any other output; the first test requires standard
// output to begin with it.
const char* const mode_menu = "Video modes:\n  0) 320x200x256\n  1) 640x400x256\n"
                              "  2) 640x480x256\n  3) 800x600x256\n  4) 1024x768x256\n";

// Bytes are read in the file's stored order, which the border check below shows is blue first, so
// all three must be zero for black.
bool is_black(const Targa& t, int x, int y)
{
    const unsigned char* p = t.at(x, y);
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

TEST(Startup, DumpAfterStartUpShowsBorderAndStatusBar)
{
    TempDir dir;
    // Input "2\nGq" picks 640x480 at the menu, then G writes dump.tga into the directory and q
    // quits.
    const SessionResult r = run_headless({}, "2\nGq", dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    // rfind with position 0 finds the text only at the start, so 0 means the output begins with
    // the menu.
    EXPECT_EQ(r.out.rfind(mode_menu, 0), 0u) << r.out;

    const Targa t = read_targa(dir / "dump.tga");
    ASSERT_TRUE(t.ok);
    // Image type 2 is uncompressed true colour. Width 128 + 2*256 = 640 and height 224 + 1*256 =
    // 480 are low byte first. The last two bytes are 24 bits per pixel and descriptor 32, whose
    // bit 5 stores the top row first.
    const std::vector<unsigned char> header{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128, 2, 224, 1, 24, 32};
    EXPECT_EQ(t.header, header);
    ASSERT_EQ(t.width, 640);
    ASSERT_EQ(t.height, 480);

    // The border in palette colour 1, (0, 0, 21) widened: blue 84.
    for (auto [x, y] : {std::pair{0, 479}, {639, 479}, {0, 300}, {639, 100}, {320, 479}}) {
        const unsigned char* p = t.at(x, y);
        EXPECT_EQ(p[0], 84) << x << "," << y;
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[2], 0);
    }
    // The status bar in colour 16, (0, 36, 0) widened: green 144; its text in colour 10.
    int bar = 0, text = 0;
    // Rows 1 to 19 and columns 1 to 638 leave out the border's outer row and columns, giving 19 *
    // 638 = 12122 pixels to count.
    for (int y = 1; y < 20; ++y) {
        for (int x = 1; x < 639; ++x) {
            const unsigned char* p = t.at(x, y);
            if (p[0] == 0 && p[1] == 144 && p[2] == 0)
                ++bar;
            else if (p[0] == 168 && p[1] == 72 && p[2] == 0)
                ++text;
        }
    }
    // More than half of those 12122 pixels, that is above 6061, must be bar green. Text only needs
    // to show up at all.
    EXPECT_GT(bar, 638 * 19 / 2);
    EXPECT_GT(text, 100);
    // Black below the bar, inside the border.
    for (int y = 22; y < 479; y += 7)
        for (int x = 1; x < 639; x += 5)
            ASSERT_TRUE(is_black(t, x, y)) << x << "," << y;
}

TEST(Startup, ModeOptionSkipsTheMenuAndSetsTheSize)
{
    TempDir dir;
    // With --mode given, no menu is read, so the first byte of input is already a key.
    const SessionResult r = run_headless({"--mode", "0"}, "Gq", dir.path());
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out.find("Video modes:"), std::string::npos);
    const Targa t = read_targa(dir / "dump.tga");
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.width, 320);
    EXPECT_EQ(t.height, 200);
}

TEST(Startup, ModeMenuAsksAgainUntilItGetsZeroToFour)
{
    TempDir dir;
    // "9", "abc", "-1" and the empty line are each refused and the menu is printed again, so it
    // appears five times. "4" then picks 1024x768.
    const SessionResult r = run_headless({}, "9\nabc\n-1\n\n4\nGq", dir.path());
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(count_of(r.out, "Video modes:"), 5);
    const Targa t = read_targa(dir / "dump.tga");
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.width, 1024);
    EXPECT_EQ(t.height, 768);
}

TEST(Startup, EndOfInputAtTheMenuIsAnError)
{
    TempDir dir;
    // "7" is refused, then input runs out before a valid reply, which ends with status 1.
    const SessionResult r = run_headless({}, "7\n", dir.path());
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.out.find("the input ended at the mode menu"), std::string::npos) << r.out;
}

TEST(Startup, EndOfInputInTheKeyLoopQuits)
{
    TempDir dir;
    // There is no q here: x, y and z are read, G writes the dump, and the end of input then quits
    // with status 0.
    const SessionResult r = run_headless({"--mode", "2"}, "xyzG", dir.path());
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "dump.tga"));
}

TEST(Startup, SceneArgumentsThatReadNothingGiveTheEmptyPicture)
{
    TempDir dir;
    // The dump and output of a run with no scene argument are the reference for every variant.
    const SessionResult plain = run_headless({"--mode", "2"}, "Gq", dir.path());
    ASSERT_EQ(plain.exit_status, 0);
    const std::string reference = read_file(dir / "dump.tga");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } variants[] = {
        // The one scene file, which can't be opened: one line says so.
        {{"--mode", "2", "missing.val"},
         "Cannot open scene file 'missing.val' (No such file or directory): starting with an empty scene\n"},
        // Two are never read: no message.
        {{"--mode", "2", "a.val", "b.val"}, ""},
    };
    for (const auto& v : variants) {
        // Removing the old dump keeps a file from an earlier run from matching the reference.
        std::filesystem::remove(dir / "dump.tga");
        const SessionResult r = run_headless(v.args, "Gq", dir.path());
        EXPECT_EQ(r.exit_status, 0);
        // Any message must come before the otherwise unchanged output of the plain run.
        EXPECT_EQ(r.out, v.message + plain.out);
        EXPECT_EQ(read_file(dir / "dump.tga"), reference);
    }
}

TEST(CommandLine, UsageErrorsAndInformation)
{
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string in_out, in_err;
    };
    // Information exits 0 and usage errors exit 2. An empty expected string is found at position
    // 0, so it checks nothing.
    const Case cases[] = {
        {{"--help"}, 0, "Usage: scenewright [--headless] [--mode N] [--threads N] [scene.val]", ""},
        {{"--version"}, 0, "scenewright ", ""},
        {{"--bogus"}, 2, "", "unknown option '--bogus'"},
        {{"--mode", "5"}, 2, "", "bad mode '5'"},
        {{"--mode", "x"}, 2, "", "bad mode 'x'"},
        {{"--mode"}, 2, "", "--mode needs a value"},
        {{"--threads", "0"}, 2, "", "bad thread count '0'"},
        {{"--threads=-1"}, 2, "", "bad thread count '-1'"},
        {{"--threads", "2x"}, 2, "", "bad thread count '2x'"},
        {{"--threads"}, 2, "", "--threads needs a number"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        const SessionResult r = run_scenewright(args, "", dir.path());
        EXPECT_EQ(r.exit_status, c.status) << args[0];
        EXPECT_NE(r.out.find(c.in_out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.in_err), std::string::npos) << r.err;
    }
}

TEST(Dump, UnwritableTargetIsReportedAndTheSessionGoesOn)
{
    TempDir dir;
    // A directory standing where the dump goes makes every attempt to open it fail.
    std::filesystem::create_directory(dir / "dump.tga"); // a directory cannot be opened as a file
    const SessionResult r = run_headless({"--mode", "0"}, "GGq", dir.path());
    EXPECT_EQ(r.exit_status, 0);
    // Both G presses report the failure, and exit status 0 shows the session kept running after
    // each.
    EXPECT_EQ(count_of(r.out, "Failed to open Targa file: dump.tga\n"), 2) << r.out;
}

} // namespace
} // namespace sw::test
