// The batch command line through the real binary: every format from one scene, the same bytes
// and pixels as the interactive keys, the failures and their exit statuses, and several runs at
// once on one folder.
#include "support/external_tool.h"
#include "support/picture_compare.h"
#include "support/session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>

namespace sw::test {
namespace {

namespace fs = std::filesystem;

// examples/every_kind.val with the viewpoint's aspect ratio written as the float 4 / 3, so that
// a session in the 1024x768 mode and a 1024x768 picture see through the same view.
std::string every_kind_at_four_thirds()
{
    std::string scene = read_file(fs::path(EXAMPLES_DIR) / "every_kind.val");
    const std::string line = "0 0 0 10 0.46365 1.33333\n";
    const size_t at = scene.find(line);
    // EXPECT_NE rather than ASSERT_NE, since gtest's ASSERT macros only work in functions
    // returning void; if the line is missing, the failure is recorded and the scene comes back
    // unchanged, so the test still runs on the 1.33333 viewpoint.
    EXPECT_NE(at, std::string::npos) << "the example's viewpoint line changed";
    if (at != std::string::npos)
        scene.replace(at, line.size(), "0 0 0 10 0.46365 1.3333334\n");
    return scene;
}

SessionResult batch(const std::vector<std::string>& args, const fs::path& dir)
{
    // The run's working folder is dir, so relative scene names and output names in args resolve
    // there.
    return run_scenewright(args, "", dir);
}

TEST(Batch, EveryFormatIsWhatTheKeysWriteAndThePicturesWhatTheScreenShows)
{
    TempDir dir;
    write_file(dir / "scene.val", every_kind_at_four_thirds());

    // The interactive keys: O, o, t, T, and the whole scene's render into data.tga; then the
    // wireframe of every object without the status bar into dump.tga.
    const SessionResult keys =
        run_headless({"--mode", "4", "scene.val"}, "Oi.val\noi.dkb\nti.tri\nTi.ntri\nAsq", dir.path());
    ASSERT_EQ(keys.exit_status, 0) << keys.out;
    const SessionResult wire = run_headless({"--mode", "4", "scene.val"}, "AkGq", dir.path());
    ASSERT_EQ(wire.exit_status, 0) << wire.out;

    // The batch run works from out and reads ../scene.val, so its outputs cannot be mixed up with
    // i.val, data.tga and dump.tga, which the key sessions left in dir.
    fs::create_directory(dir / "out");
    // B.DKB and b.Tga are expected to succeed: a format is picked from the extension whatever its
    // case.
    const SessionResult r =
        batch({"../scene.val", "-o", "b.val", "-o", "B.DKB", "-o", "b.tri", "-o", "b.ntri", "-o", "b.pov",
               "-o", "b.obj", "-o", "b.stl", "-o", "b.png", "-o", "b.Tga"},
              dir / "out");
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, "") << "standard output stays free for an output";
    // Only the files named, and the .mtl beside the .obj: no data.tga, dump.tga or temporary file.
    EXPECT_EQ(directory_entries(dir / "out"),
              (std::vector<std::string>{"B.DKB", "b.Tga", "b.mtl", "b.ntri", "b.obj", "b.png", "b.pov",
                                        "b.stl", "b.tri", "b.val"}));

    // The four text formats must match the interactive key files byte for byte.
    EXPECT_EQ(read_file(dir / "out" / "b.val"), read_file(dir / "i.val"));
    EXPECT_EQ(read_file(dir / "out" / "B.DKB"), read_file(dir / "i.dkb"));
    EXPECT_EQ(read_file(dir / "out" / "b.tri"), read_file(dir / "i.tri"));
    EXPECT_EQ(read_file(dir / "out" / "b.ntri"), read_file(dir / "i.ntri"));

    const std::string pov = read_file(dir / "out" / "b.pov");
    // rfind with position 0 only looks at the start, so this checks that the file begins with the
    // version line.
    EXPECT_EQ(pov.rfind("#version 3.7;", 0), 0u) << pov.substr(0, 80);
    const std::string obj = read_file(dir / "out" / "b.obj");
    EXPECT_NE(obj.find("mtllib b.mtl\n"), std::string::npos);
    // Matching "\no " counts lines that start with "o " after the first line. At least 10 are
    // wanted from every_kind.
    EXPECT_GE(count_of(obj, "\no "), 10);
    EXPECT_NE(read_file(dir / "out" / "b.mtl").find("newmtl "), std::string::npos);
    // Binary STL: an 80-byte header, the triangle count, 50 bytes a triangle.
    const std::string stl = read_file(dir / "out" / "b.stl");
    ASSERT_GE(stl.size(), 84u);
    // Little-endian 32-bit count from bytes 80 to 83. The top byte is widened to uint32_t before
    // the 24-bit shift, because a uint8_t promotes to int and a byte of 0x80 or more would
    // otherwise shift into the sign bit.
    const uint32_t triangles = static_cast<uint8_t>(stl[80]) | static_cast<uint8_t>(stl[81]) << 8 |
                               static_cast<uint8_t>(stl[82]) << 16 |
                               static_cast<uint32_t>(static_cast<uint8_t>(stl[83])) << 24;
    EXPECT_GT(triangles, 0u);
    // Two triangles, for example, give 84 + 100 = 184 bytes; any other size means a truncated or
    // padded file.
    EXPECT_EQ(stl.size(), 84u + 50u * triangles);

    const Picture png = read_picture(dir / "out" / "b.png");
    const Picture tga = read_picture(dir / "out" / "b.Tga");
    const Picture screen = read_picture(dir / "data.tga");
    ASSERT_TRUE(png.ok && tga.ok && screen.ok);
    // 1024x768 is the batch default, as the case with no --size in the next test also expects, and
    // it is the --mode 4 screen size.
    EXPECT_EQ(png.width, 1024);
    EXPECT_EQ(png.height, 768);
    // Pixels rather than bytes are compared here because PNG and Targa encode differently. The
    // Targa output is then compared byte for byte with the one key 's' wrote.
    EXPECT_TRUE(png.rgb == tga.rgb) << "the PNG and the Targa hold different pixels";
    EXPECT_TRUE(tga.rgb == screen.rgb) << "the picture is not what the render of key 's' gives";
    EXPECT_EQ(read_file(dir / "out" / "b.Tga"), read_file(dir / "data.tga"));

    // --wireframe must reproduce key 'G''s dump.tga, which is written without the status bar.
    const SessionResult w = batch({"../scene.val", "--wireframe", "-o", "w.png", "-o", "w.tga"}, dir / "out");
    ASSERT_EQ(w.exit_status, 0) << w.err;
    EXPECT_EQ(read_file(dir / "out" / "w.tga"), read_file(dir / "dump.tga"));
    const Picture wire_png = read_picture(dir / "out" / "w.png");
    ASSERT_TRUE(wire_png.ok);
    EXPECT_TRUE(wire_png.rgb == read_picture(dir / "dump.tga").rgb);
}

TEST(Batch, PicturesTakeTheirSizeAndLeaveTheSceneAsItIs)
{
    TempDir dir;
    fs::copy_file(fs::path(EXAMPLES_DIR) / "every_kind.val", dir / "scene.val");
    struct Case {
        std::vector<std::string> size_args;
        int width, height;
    };
    // 16X16 checks both the --size=value form and a capital X; 16 passes while 15 is rejected in
    // the failure cases.
    const Case cases[] = {
        {{}, 1024, 768},
        {{"--size", "320x100"}, 320, 100},
        {{"--size=16X16"}, 16, 16},
        {{"--size", "100x400", "--wireframe"}, 100, 400},
    };
    // Every case writes to the same p.png and s.val, so each run must overwrite the files left by
    // the case before it.
    for (const Case& c : cases) {
        std::vector<std::string> args{"scene.val", "-o", "p.png", "-o", "s.val"};
        args.insert(args.end(), c.size_args.begin(), c.size_args.end());
        const SessionResult r = batch(args, dir.path());
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const Picture p = read_picture(dir / "p.png");
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        // The scan stops at the first covered pixel; one is enough to show the scene was drawn at
        // that size.
        bool drawn = false;
        for (int y = 0; y < p.height && !drawn; ++y)
            for (int x = 0; x < p.width && !drawn; ++x)
                drawn = p.covered(x, y);
        EXPECT_TRUE(drawn) << "an empty picture at " << c.width << "x" << c.height;
        // A load and a save give the file back: the picture's aspect ratio went into no file.
        EXPECT_EQ(read_file(dir / "s.val"), read_file(dir / "scene.val"));
    }
}

TEST(Batch, FailuresSayWhichFileAndWhy)
{
    TempDir dir;
    fs::copy_file(fs::path(EXAMPLES_DIR) / "torus_coil.val", dir / "scene.val");
    write_file(dir / "bad.val", read_file(dir / "scene.val") + "99\n");
    // A folder whose name looks like a scene must fail on reading, not on parsing.
    fs::create_directory(dir / "folder.val");

    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Status 1 means a scene could not be read; status 2 means a bad command line, which also
    // points to --help.
    const Case cases[] = {
        {"a missing scene",
         {"missing.val", "-o", "x.png"},
         1,
         "Failed to read scene file: missing.val (No such file or directory)\n"},
        {"a folder for a scene",
         {"folder.val", "-o", "x.png"},
         1,
         "Failed to read scene file: folder.val (Is a directory)\n"},
        {"a bad kind line",
         {"bad.val", "-o", "x.png", "-o", "x.val"},
         1,
         "Failed to read scene file: bad.val (Bad object type: 99)\n"},
        {"an unknown extension", {"scene.val", "-o", "x.png", "-o", "x.jpg"}, 2, "cannot write 'x.jpg'"},
        {"no extension", {"scene.val", "-o", "picture"}, 2, "cannot write 'picture'"},
        {"-o without a name", {"scene.val", "-o"}, 2, "-o needs a file name"},
        {"-o with an empty name", {"scene.val", "-o", ""}, 2, "-o needs a file name"},
        {"no scene", {"-o", "x.png"}, 2, "-o needs a scene file"},
        {"two scenes", {"scene.val", "scene.val", "-o", "x.png"}, 2, "-o reads one scene file, not 2"},
        {"a size too small", {"scene.val", "-o", "x.png", "--size", "15x100"}, 2, "bad size '15x100'"},
        {"a size too large", {"scene.val", "-o", "x.png", "--size", "8193x100"}, 2, "bad size '8193x100'"},
        {"a size without a height", {"scene.val", "-o", "x.png", "--size", "640x"}, 2, "bad size '640x'"},
        {"a size that is no size", {"scene.val", "-o", "x.png", "--size", "big"}, 2, "bad size 'big'"},
        {"a negative size", {"scene.val", "-o", "x.png", "--size", "-640x480"}, 2, "bad size '-640x480'"},
        {"--size without its value", {"scene.val", "-o", "x.png", "--size"}, 2, "--size needs a value"},
        {"--size without -o",
         {"scene.val", "--size", "640x480", "--headless"},
         2,
         "--size and --wireframe go with -o"},
        {"--headless with -o",
         {"scene.val", "--headless", "-o", "x.png"},
         2,
         "--headless and --mode do not go with it"},
        {"no threads", {"scene.val", "-o", "x.png", "--threads", "0"}, 2, "bad thread count '0'"},
        {"threads that are no number",
         {"scene.val", "-o", "x.png", "--threads=two"},
         2,
         "bad thread count 'two'"},
        {"threads with a sign", {"scene.val", "-o", "x.png", "--threads", "+2"}, 2, "bad thread count '+2'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SessionResult r = batch(c.args, dir.path());
        EXPECT_EQ(r.exit_status, c.status) << r.err;
        // Only a substring is checked, so the prefix and the help hint can sit around the message.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        if (c.status == 2) {
            EXPECT_NE(r.err.find("Try 'scenewright --help'."), std::string::npos) << r.err;
        }
        EXPECT_EQ(r.out, "");
        // The listing is unchanged after every case, so no output is written at all. This includes
        // the x.jpg case, where the valid x.png comes first: all outputs are checked before the
        // first one is written.
        EXPECT_EQ(directory_entries(dir.path()),
                  (std::vector<std::string>{"bad.val", "folder.val", "scene.val"}))
            << "something was written";
    }
}

TEST(Batch, AnOutputThatCannotBeWrittenLeavesTheOthersWritten)
{
    TempDir dir;
    fs::copy_file(fs::path(EXAMPLES_DIR) / "torus_coil.val", dir / "scene.val");
    // keep.png comes last among the outputs and must still be replaced after the earlier failures.
    write_file(dir / "keep.png", "the old picture");
    // A pipe and a device are written in place: through a link whose name gives the format.
    fs::create_symlink("/dev/full", dir / "full.tga");
    fs::create_symlink("/dev/null", dir / "null.stl");

    // Failing and succeeding outputs are interleaved, so any one failure must not stop the outputs
    // after it.
    const SessionResult r =
        batch({"scene.val", "-o", "a.dkb", "-o", "missing/x.png", "-o", "full.tga", "-o", "missing/y.obj",
               "-o", "b.tri", "-o", "null.stl", "-o", "missing/z.val", "-o", "keep.png", "--size", "64x48"},
              dir.path());
    // Any failed output makes the exit status 1, yet the rest are still written.
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "");
    // Each failure is reported exactly once, with the format's name, the path as given and the
    // system's reason.
    for (const char* line : {"Failed to write PNG file: missing/x.png (No such file or directory)\n",
                             "Failed to write Targa file: full.tga (No space left on device)\n",
                             "Failed to write OBJ file: missing/y.obj (No such file or directory)\n",
                             "Failed to write scene file: missing/z.val (No such file or directory)\n"})
        EXPECT_EQ(count_of(r.err, line), 1) << line << r.err;
    EXPECT_FALSE(read_file(dir / "a.dkb").empty());
    EXPECT_FALSE(read_file(dir / "b.tri").empty());
    const Picture kept = read_picture(dir / "keep.png");
    ASSERT_TRUE(kept.ok) << "the picture after the failures was not written";
    // Width 64 shows the --size given after the outputs applied to this picture as well.
    EXPECT_EQ(kept.width, 64);
    // full.tga is still a link after the failed write, so the write went through it rather than
    // replacing it.
    EXPECT_TRUE(fs::is_symlink(dir / "full.tga"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    // No missing/ folder is created, and no stray file is left by any of the outputs.
    EXPECT_EQ(directory_entries(dir.path()),
              (std::vector<std::string>{"a.dkb", "b.tri", "full.tga", "keep.png", "null.stl", "scene.val"}));
}

TEST(Batch, AWriteCutShortLeavesNothingUnderTheName)
{
    TempDir dir;
    fs::copy_file(fs::path(EXAMPLES_DIR) / "every_kind.val", dir / "scene.val");
    write_file(dir / "old.ntri", "the old triangles\n");
    // Every file the program writes is capped at 64 KiB: the big ones fail part-way.
    const SessionResult r = run_scenewright(
        {"scene.val", "-o", "old.ntri", "-o", "new.dkb", "-o", "small.val"}, "", dir.path(), 60, 65536);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(count_of(r.err, "Failed to write triangle file: old.ntri (File too large)\n"), 1) << r.err;
    EXPECT_EQ(count_of(r.err, "Failed to write DKB file: new.dkb (File too large)\n"), 1) << r.err;
    // A failed write leaves the earlier content of old.ntri as it was, and the listing below shows
    // that no new.dkb was left behind.
    EXPECT_EQ(read_file(dir / "old.ntri"), "the old triangles\n");
    // The small scene file fits under the cap and is written whole despite the two failures.
    EXPECT_EQ(read_file(dir / "small.val"), read_file(dir / "scene.val"));
    EXPECT_EQ(directory_entries(dir.path()),
              (std::vector<std::string>{"old.ntri", "scene.val", "small.val"}));
}

TEST(Batch, ARecordCutShortStillCounts)
{
    TempDir dir;
    const std::string scene = read_file(fs::path(EXAMPLES_DIR) / "torus_coil.val");
    // The file ends inside its last record.
    write_file(dir / "cut.val", scene.substr(0, scene.size() - 20));
    const SessionResult r = batch({"cut.val", "-o", "cut.png", "-o", "again.val"}, dir.path());
    // A cut record is a warning on stderr, not a failure: the run still exits 0 and writes both
    // outputs.
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.err.find("Scene file ends inside a record"), std::string::npos) << r.err;
    EXPECT_TRUE(read_picture(dir / "cut.png").ok);
    EXPECT_FALSE(read_file(dir / "again.val").empty());
}

TEST(Batch, ThreadsAreTakenInEveryMode)
{
    TempDir dir;
    fs::copy_file(fs::path(EXAMPLES_DIR) / "torus_coil.val", dir / "scene.val");
    const SessionResult one =
        batch({"scene.val", "--threads", "1", "-o", "one.tga", "--size", "200x150"}, dir.path());
    const SessionResult two =
        batch({"--threads=2", "scene.val", "-o", "two.tga", "--size", "200x150"}, dir.path());
    ASSERT_EQ(one.exit_status, 0) << one.err;
    ASSERT_EQ(two.exit_status, 0) << two.err;
    // One and two threads must give byte-identical Targa files. --threads is accepted both before
    // and after the scene name.
    EXPECT_EQ(read_file(dir / "one.tga"), read_file(dir / "two.tga"));
    // --threads is accepted in headless mode too, and a zero count is rejected there with the
    // usage status 2 even without -o.
    const SessionResult headless = run_headless({"--threads", "2", "--mode", "0"}, "q", dir.path());
    EXPECT_EQ(headless.exit_status, 0) << headless.err;
    const SessionResult bad = run_headless({"--threads", "0"}, "q", dir.path());
    EXPECT_EQ(bad.exit_status, 2);
}

// The README's example: a folder of scenes, four runs at once, every output in the one folder.
TEST(Batch, FourRunsAtOnceOnOneFolder)
{
    if (!program_installed("xargs"))
        GTEST_SKIP() << "xargs is not installed (Debian package findutils)";
    TempDir dir;
    const std::vector<std::string> examples{"bezier", "every_kind", "sectors", "torus_coil"};
    std::vector<std::string> scenes;
    // 3 copies of 4 examples give 12 scenes, each with its own base name.
    for (int copy = 0; copy < 3; ++copy) {
        for (const std::string& example : examples) {
            const std::string name = example + "_" + std::to_string(copy);
            fs::copy_file(fs::path(EXAMPLES_DIR) / (example + ".val"), dir / (name + ".val"));
            scenes.push_back(name);
        }
    }
    // The shell expands *.val before any run starts, so the -copy.val outputs are never fed back
    // in. sed strips the extension for {}, and xargs -P 4 runs four processes at once, one per
    // name.
    const std::string command = std::string("ls *.val | sed 's/\\.val$//' | xargs -P 4 -I{} '") +
                                SCENEWRIGHT_BINARY +
                                "' {}.val -o {}.png -o {}.obj -o {}.tga -o {}-copy.val --size 160x120";
    const ToolResult run = run_tool("sh", {"-c", command}, dir.path());
    ASSERT_EQ(run.exit_status, 0) << run.err;

    // Six files per scene, so 12 scenes give 72 entries, and nothing else may appear in the
    // folder.
    std::set<std::string> expected;
    for (const std::string& name : scenes)
        for (const char* suffix : {".val", ".png", ".obj", ".mtl", ".tga", "-copy.val"})
            expected.insert(name + suffix);
    const std::vector<std::string> found = directory_entries(dir.path());
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected);

    for (const std::string& name : scenes) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read_file(dir / (name + "-copy.val")), read_file(dir / (name + ".val")));
        const Picture png = read_picture(dir / (name + ".png"));
        const Picture tga = read_picture(dir / (name + ".tga"));
        ASSERT_TRUE(png.ok && tga.ok);
        EXPECT_EQ(png.width, 160);
        EXPECT_TRUE(png.rgb == tga.rgb);
        const std::string obj = read_file(dir / (name + ".obj"));
        // The mtllib line names the .mtl after its own output, so parallel runs do not share a
        // material file.
        EXPECT_NE(obj.find("mtllib " + name + ".mtl\n"), std::string::npos);
    }
    // The copies of one example give the same picture as each other.
    for (const std::string& example : examples)
        EXPECT_EQ(read_file(dir / (example + "_0.png")), read_file(dir / (example + "_2.png"))) << example;
}

} // namespace
} // namespace sw::test
