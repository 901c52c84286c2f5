// Failures from outside, through the real binary: files that cannot be written or written
// whole, scene files that are missing, cut short, binary or enormous, and scenes far larger
// than any typed in. Each gets its message or a sound result, and the session goes on.
#include "support/session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sw::test {
namespace {

namespace fs = std::filesystem;

const std::string viewpoint_record = "0\n0 0 -10\n0 0 1\n0 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n\n"
                                     "0 0 0 10 0.46365 1.6\n";

// A surface record of a kind without lines of its own, at x, with the given steps.
std::string plain_record(int kind, float x, int u_steps, int v_steps)
{
    char text[160];
    std::snprintf(text, sizeof text, "%d\n%g 0 0\n0 1 0\n0 0 1\n1 0 0\n1 1 1\n1 1 1 0 1\n0 1 0 1 %d %d\n",
                  kind, static_cast<double>(x), u_steps, v_steps);
    return text;
}

// One object of every surface kind, each with the given step counts.
std::string every_kind_scene(int steps)
{
    std::string scene = viewpoint_record;
    float x = -6.0f;
    for (int kind = 2; kind <= 13; ++kind, x += 1.0f) {
        if (kind == 10) { // the polygon: no parameter block, its vertices instead
            scene += "10\n0 0 0\n0 0 1\n0 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n\n3 1\n0 0 0\n1 0 0\n1 1 0\n";
            continue;
        }
        std::string record = plain_record(kind, x, steps, steps);
        switch (kind) {
        case 2:
            record += "0.01\n";
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    record += std::to_string(j - 1.5) + " " + std::to_string((i + j) % 2 - 0.5) + " " +
                              std::to_string(i - 1.5) + "\n";
            break;
        case 7: record += "0.3 0.7\n"; break;
        case 8: record += "0.3 1 1\n"; break;
        case 11: record += "2 2 1\n"; break;
        case 12:
            record += "0\n5\n";
            for (int r = 0; r < 180; ++r)
                record += std::string(16, r % 2 ? '1' : '0') + std::string(16, '1') + "\n";
            break;
        default: break;
        }
        scene += record;
    }
    return scene;
}

// An ellipsoid made through the creation menu with every answer empty.
const std::string make_ellipsoid = "c2\n\n\n\n\n\n\n\n";

TEST(WriteFailure, EveryOutputFileOnAFullDeviceIsReported)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    struct Case {
        const char* keys;    // the command, with its file name
        const char* link;    // a file name linked to /dev/full, or null
        const char* message; // the line that reports it
    };
    const Case cases[] = {
        {"o/dev/full\n", nullptr, "Failed to write DKB file: /dev/full (No space left on device)\n"},
        {"t/dev/full\n", nullptr, "Failed to write triangle file: /dev/full (No space left on device)\n"},
        {"T/dev/full\n", nullptr, "Failed to write triangle file: /dev/full (No space left on device)\n"},
        {"O/dev/full\n", nullptr, "Failed to write scene file: /dev/full (No space left on device)\n"},
        {"G", "dump.tga", "Failed to write Targa file: dump.tga\n"},
        {"As", "data.tga", "Failed to write Targa file: data.tga\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.link)
            fs::create_symlink("/dev/full", dir / c.link);
        // Then a dump into a file of its own, to see the session go on.
        const std::string after = c.link ? "" : "G";
        const SessionResult r =
            run_headless({"--mode", "0"}, make_ellipsoid + c.keys + after + "q", dir.path());
        EXPECT_EQ(r.exit_status, 0) << c.keys << r.err;
        EXPECT_EQ(count_of(r.out, c.message), 1) << c.keys << r.out;
        EXPECT_EQ(r.out.find("Bad file name"), std::string::npos) << c.keys; // not asked again
        if (!c.link) {
            EXPECT_TRUE(read_targa(dir / "dump.tga").ok) << c.keys;
        }
    }
}

// A path under a regular file can't be created (ENOTDIR), for any user, root included.
TEST(WriteFailure, APathUnderARegularFileIsRefusedAndTheSessionGoesOn)
{
    struct Case {
        std::string keys;
        std::string message;
        const char* written; // the file written once a good name is given, or null
    };
    const Case cases[] = {
        {"oafile/x.dkb\nok.dkb\n", "Bad file name: 'afile/x.dkb'\n", "ok.dkb"},
        {"tafile/x.tri\nok.tri\n", "Bad file name: 'afile/x.tri'\n", "ok.tri"},
        {"Tafile/x.tri\nok.tri\n", "Bad file name: 'afile/x.tri'\n", "ok.tri"},
        {"Oafile/x.val\nok.val\n", "Bad file name: 'afile/x.val'\n", "ok.val"},
        {"G", "Failed to open Targa file: dump.tga\n", nullptr},
        {"As", "Failed to open Targa file: data.tga\n", nullptr},
    };
    for (const Case& c : cases) {
        TempDir dir;
        write_file(dir / "afile", "a regular file\n");
        // The pictures' names lead under it.
        fs::create_symlink("afile/dump.tga", dir / "dump.tga");
        fs::create_symlink("afile/data.tga", dir / "data.tga");
        const SessionResult r = run_headless({"--mode", "0"}, make_ellipsoid + c.keys + "q", dir.path());
        EXPECT_EQ(r.exit_status, 0) << c.keys << r.err;
        EXPECT_EQ(count_of(r.out, c.message), 1) << c.keys << r.out;
        EXPECT_EQ(read_file(dir / "afile"), "a regular file\n");
        if (c.written) {
            EXPECT_FALSE(read_file(dir / c.written).empty()) << c.keys;
        }
    }
}

TEST(WriteFailure, AReadOnlyDirectoryIsRefusedAndTheSessionGoesOn)
{
    TempDir dir;
    const fs::path locked = dir / "locked";
    fs::create_directory(locked);
    ::chmod(locked.c_str(), 0555);
    // Root (as in CI containers) writes into a read-only directory all the same.
    const std::string probe = (locked / "probe").string();
    if (std::FILE* f = std::fopen(probe.c_str(), "w")) {
        std::fclose(f);
        fs::remove(probe);
        ::chmod(locked.c_str(), 0755);
        GTEST_SKIP() << "this user can write into a read-only directory (root?): the path-under-a-file "
                        "test covers the refusals here";
    }
    const SessionResult r =
        run_headless({"--mode", "0"}, make_ellipsoid + "ox.dkb\n\ntx.tri\n\nOx.val\n\nGAsq", locked);
    ::chmod(locked.c_str(), 0755);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    for (const char* message :
         {"Bad file name: 'x.dkb'\n", "Bad file name: 'x.tri'\n", "Bad file name: 'x.val'\n",
          "Failed to open Targa file: dump.tga\n", "Failed to open Targa file: data.tga\n"})
        EXPECT_EQ(count_of(r.out, message), 1) << message << r.out;
    EXPECT_TRUE(fs::is_empty(locked));
}

TEST(WriteFailure, ASaveCutShortLeavesTheOldFileWhole)
{
    TempDir dir;
    const std::string old_scene = viewpoint_record + plain_record(3, 0.0f, 8, 8);
    write_file(dir / "keep.val", old_scene);
    // A scene that takes far more than the file size limit to save.
    std::string big;
    for (int i = 0; i < 200; ++i)
        big += plain_record(3, static_cast<float>(i), 8, 8);
    write_file(dir / "dump.val", big);
    const long limit = static_cast<long>(old_scene.size()) + 100;
    const SessionResult r = run_headless({"--mode", "0"}, "iOkeep.val\nq", dir.path(), 60, limit);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(count_of(r.out, "Failed to write scene file: keep.val (File too large)\n"), 1) << r.out;
    EXPECT_EQ(read_file(dir / "keep.val"), old_scene);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dump.val", "keep.val"})); // no temporary left
}

// Key 'i' on "dump.val" files of every sort of wrong; after each the scene is saved, to see what
// was added, and the session ends normally.
TEST(ReadFailure, DumpValThatIsMissingEmptyCutShortOrBinary)
{
    std::mt19937 random(12345);
    std::string noise(65536, '\0');
    for (char& c : noise)
        c = static_cast<char>(random() & 0xff);
    const std::string ellipsoid = plain_record(3, 1.0f, 8, 8);
    struct Case {
        const char* name;
        std::optional<std::string> file; // nullopt: no dump.val at all
        std::string message;             // printed once, or "" for no message at all
        std::string saved;               // the scene file saved afterwards
    };
    const Case cases[] = {
        {"missing", std::nullopt, "", viewpoint_record},
        {"empty", std::string(), "", viewpoint_record},
        {"cut inside a record", ellipsoid + ellipsoid.substr(0, 20),
         "Scene file ends inside a record of kind 3: that record is skipped\n", viewpoint_record + ellipsoid},
        {"binary", noise, "Bad object type: -1\n", viewpoint_record},
    };
    for (const Case& c : cases) {
        TempDir dir;
        if (c.file)
            write_file(dir / "dump.val", *c.file);
        const SessionResult r = run_headless({"--mode", "0"}, "iOafter.val\nq", dir.path());
        EXPECT_EQ(r.exit_status, 0) << c.name << r.err;
        EXPECT_TRUE(r.err.empty()) << c.name << r.err;
        if (!c.message.empty()) {
            EXPECT_EQ(count_of(r.out, c.message), 1) << c.name << r.out;
        } else {
            EXPECT_EQ(r.out.find("dump.val"), std::string::npos) << c.name;
        }
        EXPECT_EQ(read_file(dir / "after.val"), c.saved) << c.name;
    }
}

TEST(ReadFailure, EnormousDumpValFiles)
{
    {
        // 50 MB of digits and no line end: the one line is cut at its limit and, having no line
        // end, is no record's first line.
        TempDir dir;
        write_file(dir / "dump.val", std::string(50 << 20, '7'));
        const SessionResult r = run_headless({"--mode", "0"}, "iOafter.val\nq", dir.path());
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(read_file(dir / "after.val"), viewpoint_record);
    }
    {
        // A million lines "1": 125,000 lights of eight lines each, all kept and saved.
        TempDir dir;
        std::string lines;
        lines.reserve(2000000);
        for (int i = 0; i < 1000000; ++i)
            lines += "1\n";
        write_file(dir / "dump.val", lines);
        const SessionResult r = run_headless({"--mode", "0"}, "iOafter.val\nq", dir.path());
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_FALSE(r.timed_out);
        // Each line gives its first number only; the rest keep the light's defaults.
        const std::string light = "1\n1 100 -100\n1 0 1\n1 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n\n";
        const std::string saved = read_file(dir / "after.val");
        EXPECT_EQ(saved.size(), viewpoint_record.size() + 125000 * light.size());
        EXPECT_EQ(saved.substr(viewpoint_record.size(), light.size()), light);
    }
}

TEST(LargeScene, AHundredThousandObjectsLoadDrawAndAreReleased)
{
    TempDir dir;
    std::string scene;
    scene.reserve(100000 * 60);
    for (int i = 0; i < 100000; ++i)
        scene += plain_record(3, static_cast<float>(i % 9 - 4), 2, 2);
    write_file(dir / "dump.val", scene);
    // Every object shown, the screen dumped, then the program ends with the list full.
    const SessionResult r = run_headless({"--mode", "0"}, "iAGq", dir.path());
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const Targa t = read_targa(dir / "dump.tga");
    ASSERT_TRUE(t.ok);
    // The objects other than the current one, in red (and drawn over it, which is drawn first).
    int red = 0;
    for (int y = 21; y < t.height - 1; ++y) {
        for (int x = 1; x < t.width - 1; ++x) {
            const unsigned char* p = t.at(x, y);
            red += p[2] > 0 && p[1] == 0 && p[0] == 0;
        }
    }
    EXPECT_GT(red, 100);
}

TEST(LargeScene, StepsOf255OnEveryKindAtOnce)
{
    TempDir dir;
    write_file(dir / "steps.val", every_kind_scene(255));
    // Every object drawn and rendered, the screen dumped, every file written.
    const std::string input = "AsGo/dev/null\nt/dev/null\nT/dev/null\nOsaved.val\nq";
    const SessionResult r = run_headless({"--mode", "0", "steps.val"}, input, dir.path(), 120);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out.find("Failed"), std::string::npos) << r.out.substr(0, 2000);
    EXPECT_TRUE(read_targa(dir / "dump.tga").ok);
    EXPECT_TRUE(read_targa(dir / "data.tga").ok);
    EXPECT_EQ(count_of(read_file(dir / "saved.val"), " 255 255\n"), 11);
}

// Counts the dialogs would refuse, from a file: each is taken as 255 with a line naming the
// record, and the scene draws, saves and renders as the same scene with 255 steps does. The
// session runs under a timeout, so a hang fails instead of stalling the suite.
TEST(LargeScene, StepsOf32767LoadAsStepsOf255)
{
    TempDir dir;
    write_file(dir / "huge.val", every_kind_scene(32767));
    write_file(dir / "steps.val", every_kind_scene(255));
    const std::string input = "AGOsaved.val\nq";
    const SessionResult huge = run_headless({"--mode", "0", "huge.val"}, input, dir.path(), 60);
    ASSERT_FALSE(huge.timed_out);
    EXPECT_EQ(huge.exit_status, 0) << huge.err;
    std::string said;
    for (int record = 2; record <= 13; ++record) {
        if (record == 10)
            continue; // the polygon has no step counts
        for (const char* which : {"U", "V"})
            said += "Steps in " + std::string(which) + " of object " + std::to_string(record) +
                    ": 32767, taken as 255\n";
    }
    EXPECT_NE(huge.out.find(said + "New focus: (0 0 0), dist: 10\n"), std::string::npos)
        << huge.out.substr(0, 2000);
    const std::string huge_dump = read_file(dir / "dump.tga");
    const std::string huge_saved = read_file(dir / "saved.val");

    const SessionResult plain = run_headless({"--mode", "0", "steps.val"}, input, dir.path(), 60);
    ASSERT_EQ(plain.exit_status, 0);
    EXPECT_EQ(plain.out.find("taken as"), std::string::npos);
    EXPECT_EQ(huge_dump, read_file(dir / "dump.tga"));
    EXPECT_EQ(huge_saved, read_file(dir / "saved.val"));
    EXPECT_EQ(count_of(huge_saved, " 255 255\n"), 11);
}

} // namespace
} // namespace sw::test
