// Scripted headless sessions that build a scene through the creation menu and its dialogs,
// save, export and load it again, and feed the prompts bad and over-long replies.
#include "support/session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace sw::test {
namespace {

namespace fs = std::filesystem;

std::string joined(const std::vector<std::string>& parts)
{
    std::string all;
    for (const std::string& p : parts)
        all += p;
    return all;
}

// Every kind the menu offers, each with some replies accepted, some refused and some asked
// again. After 'c' the menu reply and every dialog answer is one line; the polygon's closed
// question takes one key.
const std::string build_session =
    // A choice the menu doesn't have.
    "cx\n"
    // Bezier: origin, scale kept, rotations, steps 256 refused and 4, epsilon, colours, phong
    // 1.5 refused.
    "c1\n1 2 3\n\n0 0 0\n256\n4\n0.05\n0.5 0.25 0.125\n1.5\n"
    // Ellipsoid: two numbers change nothing, scale, the frame kept, steps 255 and 0 (refused),
    // colours with alpha, phong 0.
    "c2\n1 2\n2 3 4\n\n255\n0\n0.1 0.2 0.3 0.4\n0\n"
    // Hyperboloid: every answer empty.
    "c3\n\n\n\n\n\n\n\n"
    // Paraboloid: four numbers set the origin from the first three.
    "c4\n0 0 -2 99\n\n\n\n\n\n\n"
    // Plane: a full turn each way is no turn.
    "c5\n\n\n360 0 -360\n\n\n\n\n"
    // Torus: a taken, k refused.
    "c6\n\n\n0 0 0\n\n\n0.25\nabc\n\n\n"
    // Coil: the u/v range, a and k, red.
    "c7\n\n\n0 0 0\n-1\n\n\n2\n\n\n0.5\n\n2\n1 0 0\n0.5\n"
    // Hyperbolic paraboloid: defaults.
    "c8\n\n\n\n\n\n\n\n"
    // Polygon: the count asked again after 0 and 32, a vertex with two coordinates asked
    // again, open.
    "c9\n\n\n0 0 0\n0\n32\n3\n1 2\n0 0 0\n1 0 0\n1 1 0\nn0 1 0\n\n"
    // Squishy: range kept, steps, a.
    "c0\n\n\n0 0 0\n\n\n\n\n12\n\n3\n\n\n\n\n"
    // Cone: defaults.
    "cC\n\n\n\n\n\n\n\n"
    // Two lights.
    "cL\n5 6 7\n"
    "cl\n\n";

const std::string viewpoint_record = "0\n0 0 -10\n0 0 1\n0 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n\n"
                                     "0 0 0 10 0.46365 1.33333\n";

const char* const default_bezier_net = "-1.500000 -1.000000 -1.500000\n"
                                       "-0.500000 -1.500000 -1.500000\n"
                                       "0.500000 1.500000 -1.500000\n"
                                       "1.500000 1.000000 -1.500000\n"
                                       "-1.500000 0.500000 -0.500000\n"
                                       "-0.500000 0.200000 -0.500000\n"
                                       "0.500000 -0.200000 -0.500000\n"
                                       "1.500000 -0.500000 -0.500000\n"
                                       "-1.500000 0.500000 0.500000\n"
                                       "-0.500000 0.200000 0.500000\n"
                                       "0.500000 -0.200000 0.500000\n"
                                       "1.500000 -0.500000 0.500000\n"
                                       "-1.500000 -1.000000 1.500000\n"
                                       "-0.500000 -1.500000 1.500000\n"
                                       "0.500000 1.500000 1.500000\n"
                                       "1.500000 1.000000 1.500000\n";

// The records of the scene built above, oldest object first (as the file holds them).
const std::string standard_frame = "0 0 1\n0 1 0\n1 0 0\n";
const std::string surface_frame = "0 1 0\n0 0 1\n1 0 0\n";
const std::vector<std::string> object_records = {
    "2\n1 2 3\n" + standard_frame + "1 1 1\n0.5 0.25 0.125 0 1\n0 1 0 1 3 4\n0.050000\n" + default_bezier_net,
    "3\n0 0 0\n" + surface_frame + "2 3 4\n0.1 0.2 0.3 0.4 0\n0 1 0 1 255 8\n",
    "4\n0 0 0\n" + surface_frame + "1 1 1\n1 1 1 0 1\n0 1 0 1 8 8\n",
    "5\n0 0 -2\n" + surface_frame + "1 1 1\n1 1 1 0 1\n0 1 0 1 8 8\n",
    "6\n0 0 0\n" + standard_frame + "1 1 1\n1 1 1 0 1\n-1 1 -1 1 4 4\n",
    "7\n0 0 0\n" + standard_frame + "1 1 1\n1 1 1 0 1\n0 1 0 1 8 16\n0.25 0.7\n",
    "8\n0 0 0\n" + standard_frame + "1 1 1\n1 0 0 0 0.5\n-1 1 0 2 16 8\n0.5 1 2\n",
    "9\n0 0 0\n" + surface_frame + "1 1 1\n1 1 1 0 1\n0.3 0.7 0.3 0.7 8 8\n",
    "10\n0 0 0\n" + standard_frame + "1 1 1\n0 1 0 0 1\n\n3 0\n0 0 0\n1 0 0\n1 1 0\n",
    "11\n0 0 0\n" + standard_frame + "1 1 1\n1 1 1 0 1\n0 1 0 1 12 16\n3 2 1\n",
    "13\n0 0 0\n" + surface_frame + "1 1 1\n1 1 1 0 1\n0 1 0 1 8 8\n",
};
const std::vector<std::string> light_records = {
    "1\n5 6 7\n0 0 1\n0 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n\n",
    "1\n100 100 -100\n0 0 1\n0 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n\n",
};

// The file a save writes: the viewpoint, then each list from its tail, the oldest object and
// the oldest light first (the order a load of the file reads them in).
std::string scene_file(const std::vector<std::string>& objects_oldest_first,
                       const std::vector<std::string>& lights_oldest_first)
{
    return viewpoint_record + joined(objects_oldest_first) + joined(lights_oldest_first);
}

TEST(DataEntry, EveryKindThroughTheMenuIsSavedWithItsValues)
{
    TempDir dir;
    const SessionResult r = run_headless({"--mode", "2"}, build_session + "Oscene.val\nq", dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(count_of(r.out, "Failed to create object\n"), 1);
    EXPECT_EQ(count_of(r.out, "How many segments? "), 3);
    EXPECT_EQ(count_of(r.out, "Must be 3 coordinates per vertex\n"), 1);
    EXPECT_EQ(count_of(r.out, "Is the polygon closed [Y]/N?"), 1);
    EXPECT_EQ(count_of(r.out, "\nLight Origin: "), 2);
    EXPECT_EQ(count_of(r.out, "Wire output file (cr to abort)? "), 1);
    EXPECT_EQ(read_file(dir / "scene.val"), scene_file(object_records, light_records));
    // Nothing is left beside it by the save.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

// A load and a save keep a file as it is (the save walks each list from its tail; it used to
// walk from the head and so reversed the file on every load and save).
TEST(DataEntry, ASavedSceneLoadsBackAndSavesAsTheSameFileAtStartUpAndFromDumpVal)
{
    TempDir dir;
    write_file(dir / "scene.val", scene_file(object_records, light_records));
    const std::string reloaded = scene_file(object_records, light_records);

    const SessionResult start = run_headless({"--mode", "2", "scene.val"}, "Oagain.val\nq", dir.path());
    EXPECT_EQ(start.exit_status, 0) << start.err;
    EXPECT_EQ(count_of(start.out, "New focus: (0 0 0), dist: 10\n"), 1) << start.out;
    EXPECT_EQ(read_file(dir / "again.val"), reloaded);

    fs::copy_file(dir / "scene.val", dir / "dump.val");
    const SessionResult key = run_headless({"--mode", "2"}, "iOfromdump.val\nq", dir.path());
    EXPECT_EQ(key.exit_status, 0) << key.err;
    EXPECT_EQ(read_file(dir / "fromdump.val"), reloaded);

    // Loading adds to the scene: twice gives every object and light twice.
    const SessionResult twice = run_headless({"--mode", "2"}, "iiOtwice.val\nq", dir.path());
    EXPECT_EQ(read_file(dir / "twice.val"), viewpoint_record + joined(object_records) +
                                                joined(object_records) + joined(light_records) +
                                                joined(light_records));
}

// The sample scenes through the program: loaded at start-up and saved, each is the same file.
TEST(DataEntry, ExampleScenesLoadAndSaveAsTheSameFile)
{
    TempDir dir;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
        if (entry.path().extension() != ".val")
            continue;
        ++files;
        const SessionResult r =
            run_headless({"--mode", "2", entry.path().string()}, "Osaved.val\nq", dir.path());
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(read_file(dir / "saved.val"), read_file(entry.path())) << entry.path();
    }
    EXPECT_EQ(files, 4);
}

TEST(DataEntry, ExportsWriteTheirFiles)
{
    TempDir dir;
    write_file(dir / "scene.val", scene_file(object_records, light_records));
    const SessionResult r =
        run_headless({"--mode", "2", "scene.val"}, "oscene.dkb\ntflat.tri\nTsmooth.tri\nq", dir.path());
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.out.find("DKB output file (cr to abort)? "), std::string::npos);
    EXPECT_EQ(count_of(r.out, "Triangle output file (cr to abort)? "), 2);

    const std::string dkb = read_file(dir / "scene.dkb");
    EXPECT_NE(dkb.find("VIEW_POINT"), std::string::npos);
    EXPECT_EQ(count_of(dkb, "LIGHT_SOURCE"), 2);
    for (const char* name : {"flat.tri", "smooth.tri"}) {
        const std::string tri = read_file(dir / name);
        ASSERT_FALSE(tri.empty()) << name;
        const char lead = std::string(name) == "flat.tri" ? 't' : 'n';
        size_t lines = 0;
        for (size_t at = 0; at < tri.size(); at = tri.find('\n', at) + 1) {
            EXPECT_EQ(tri[at], lead) << name << " at " << at;
            ++lines;
            if (tri.find('\n', at) == std::string::npos)
                break;
        }
        EXPECT_GT(lines, 100u) << name;
    }
}

TEST(DataEntry, ModifyingTheViewpointInAViewMode)
{
    TempDir dir;
    // 'P' twice: from rotating the object about the origin to translating it, then rotating the
    // view. Origin, scale, rotations, field of view, aspect ratio 2, look-at.
    const SessionResult r = run_headless({"--mode", "2"}, "PPM0 0 -20\n\n\n0.5\n2\n\nOvp.val\nq", dir.path());
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.out.find("Modify viewpoint\n\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Colors:"), std::string::npos);
    EXPECT_EQ(read_file(dir / "vp.val"),
              "0\n0 0 -20\n0 0 1\n0 1 0\n2 0 0\n1 1 1\n1 1 1 0 1\n\n0 0 0 10 0.5 2\n");
}

TEST(BadInput, ABadKindFromDumpValAddsNothingAndTheSessionGoesOn)
{
    TempDir dir;
    // A sound viewpoint and ellipsoid first, then a kind the program doesn't have.
    write_file(dir / "dump.val", "0\n0 0 -20\n0 0 1\n0 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n\n1 2 3 10 0.5 1\n" +
                                     object_records[1] + "99\n");
    const SessionResult r = run_headless({"--mode", "2"}, "iOafter.val\nq", dir.path());
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.out.find("Bad object type: 99\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("New focus"), std::string::npos);
    EXPECT_EQ(read_file(dir / "after.val"), viewpoint_record);
}

TEST(BadInput, ABadKindAtStartUpEndsTheProgram)
{
    const struct {
        const char* kind_line;
        const char* message;
    } cases[] = {
        {"14\n", "Bad object type: 14\n"}, {"\n", "Bad object type: -1\n"}, {"x\n", "Bad object type: -1\n"}};
    for (const auto& c : cases) {
        TempDir dir;
        write_file(dir / "bad.val", light_records[0] + c.kind_line);
        const SessionResult r = run_headless({"--mode", "2", "bad.val"}, "Onot.val\nq", dir.path());
        EXPECT_EQ(r.exit_status, 1) << c.kind_line;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(dir / "not.val"));
    }
}

TEST(BadInput, ANameThatCannotBeCreatedIsAskedAgain)
{
    const struct {
        char key;
        const char* prompt;
    } prompts[] = {{'O', "Wire output file (cr to abort)? "},
                   {'o', "DKB output file (cr to abort)? "},
                   {'t', "Triangle output file (cr to abort)? "}};
    for (const auto& p : prompts) {
        TempDir dir;
        const SessionResult r = run_headless(
            {"--mode", "2"}, std::string("c2\n\n\n\n\n\n\n\n") + p.key + "missing/out.txt\nout.txt\nq",
            dir.path());
        EXPECT_EQ(r.exit_status, 0) << r.err;
        const std::string expected = std::string(p.prompt) + "Bad file name: 'missing/out.txt'\n" + p.prompt;
        EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
        EXPECT_FALSE(read_file(dir / "out.txt").empty()) << p.key;
        EXPECT_FALSE(fs::exists(dir / "missing"));
    }
}

TEST(BadInput, EmptyRepliesAndTheEndOfInputAbortThePrompts)
{
    TempDir dir;
    const SessionResult r =
        run_headless({"--mode", "2"}, "c2\n\n\n\n\n\n\n\nO\no\nt\nT\nOlast.val\nq", dir.path());
    EXPECT_EQ(r.exit_status, 0) << r.err;
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1); // only the last save
    EXPECT_TRUE(fs::exists(dir / "last.val"));

    for (const char* input : {"O", "o", "t", "c9\n\n\n\n3\n1 2 3\n", "c9\n\n\n\n", "c"}) {
        TempDir d;
        const SessionResult e = run_headless({"--mode", "2"}, input, d.path(), 20);
        EXPECT_FALSE(e.timed_out) << input;
        EXPECT_EQ(e.exit_status, 0) << input;
    }
}

TEST(BadInput, AWriteFailureIsReportedAndTheSessionGoesOn)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    TempDir dir;
    const SessionResult r =
        run_headless({"--mode", "2"}, "c2\n\n\n\n\n\n\n\nO/dev/full\nOok.val\nq", dir.path());
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.out.find("Wire output file (cr to abort)? Failed to write scene file: /dev/full ("),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Bad file name"), std::string::npos);
    EXPECT_EQ(count_of(r.out, "Wire output file (cr to abort)? "), 2);
    EXPECT_TRUE(fs::exists(dir / "ok.val"));
}

// A typed file name is used whole, however long (the old reply buffers kept 31 characters of a
// scene name and 79 of an export name, and wrote the file under the shorter name).
TEST(FileNames, LongNamesAreWrittenUnderExactlyThatName)
{
    TempDir dir;
    const std::string scene_name(60, 's');
    const std::string dkb_name(120, 'd');
    const std::string triangle_name = std::string(150, 't') + ".tri";
    const SessionResult r = run_headless(
        {"--mode", "2"}, "O" + scene_name + "\no" + dkb_name + "\nT" + triangle_name + "\nq", dir.path());
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(read_file(dir / scene_name), viewpoint_record);
    EXPECT_EQ(read_file(dir / dkb_name).rfind("INCLUDE \"colors.dat\"\n", 0), 0u);
    EXPECT_TRUE(fs::exists(dir / triangle_name));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 3);
}

// A name the file system can't hold (a component beyond 255 bytes, a path beyond the path
// limit) is refused with the whole name and asked for again; nothing is written under a part of it.
TEST(FileNames, NamesBeyondTheSystemsLimitsAreRefusedWhole)
{
    TempDir dir;
    const std::string component(300, 'n');
    std::string path;
    while (path.size() < 4200)
        path += "p/";
    path += "x.val";
    const SessionResult r = run_headless(
        {"--mode", "2"}, "O" + component + "\n" + path + "\n\no" + component + "\n\nq", dir.path());
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(count_of(r.out, "Bad file name: '" + component + "'\n"), 2) << r.out.substr(0, 1000);
    // The console keeps 4096 bytes of a line: that much of the path is the name refused.
    EXPECT_EQ(count_of(r.out, "Bad file name: '" + path.substr(0, 4096) + "'\n"), 1);
    EXPECT_EQ(r.out.find("Failed"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

} // namespace
} // namespace sw::test
