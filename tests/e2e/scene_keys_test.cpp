// Scripted headless sessions for the keys on the scene as a whole: undo and redo of every kind
// of change, judged by the scene files saved before and after; save, open, new and merge; the
// lines that confirm a file written; the key card and --help; and the view keys that show at
// once.
#include "support/session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace sw::test {
namespace {

namespace fs = std::filesystem;

const std::string CTRL_N = "\x0e";
const std::string CTRL_O = "\x0f";
const std::string CTRL_S = "\x13";
const std::string CTRL_Y = "\x19";
const std::string CTRL_Z = "\x1a";

// A scratch directory holding the example scene of every kind as "scene.val", and a smaller
// scene as "other.val" and "dump.val".
struct SceneDir {
    SceneDir()
    {
        fs::copy_file(fs::path(EXAMPLES_DIR) / "every_kind.val", dir / "scene.val");
        fs::copy_file(fs::path(EXAMPLES_DIR) / "torus_coil.val", dir / "other.val");
        fs::copy_file(fs::path(EXAMPLES_DIR) / "torus_coil.val", dir / "dump.val");
    }
    SessionResult run(const std::string& input, const std::vector<std::string>& args = {"scene.val"})
    {
        std::vector<std::string> all{"--mode", "2"};
        all.insert(all.end(), args.begin(), args.end());
        return run_headless(all, input, dir.path());
    }
    std::string file(const std::string& name) const { return read_file(dir / name); }
    TempDir dir;
};

// The lines undo and redo printed, in order.
std::vector<std::string> history_lines(const std::string& out)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < out.size()) {
        const size_t end = std::min(out.find('\n', at), out.size());
        const std::string line = out.substr(at, end - at);
        // Headless, a line may follow a prompt on the same line.
        for (const char* start : {"Undone: ", "Redone: ", "Nothing to undo", "Nothing to redo"})
            if (const size_t found = line.find(start); found != std::string::npos)
                lines.push_back(line.substr(found));
        at = end + 1;
    }
    return lines;
}

TEST(Undo, EveryKindOfChangeComesBackAndGoesAgain)
{
    const struct {
        const char* name;
        std::string setup;  // before the first save: mode keys and the like
        std::string change; // one change of the scene
    } cases[] = {
        {"turn the object about the origin", "", "u"},
        {"turn the object about its centre", "p", "U"},
        {"move the object", "P", "F"},
        {"turn the view", "PP", "r"},
        {"move the view", "PPP", "B"},
        {"delete the object", "", "x"},
        {"reset the view", "PPR", "\x1b"},
        {"create a light", "", "cL\n1 2 3\n"},
        {"edit the object", "", "M{1, 2, 3}\n\n\n\n\n\n\n"},
        {"edit the viewpoint", "PP", "M\n\n\n\n\n<1, 2, 3>\n"},
        {"edit the lights", "", "m1 2 3\n\n"},
        {"add dump.val", "", "i"},
        {"merge a scene file", "", "Iother.val\n"},
        {"open a scene file", "", CTRL_O + "other.val\n"},
        {"new scene", "", CTRL_N},
    };
    for (const auto& c : cases) {
        SceneDir d;
        const SessionResult r = d.run(c.setup + "Obefore.val\n" + c.change + "Oafter.val\n" + CTRL_Z +
                                      "Oundone.val\n" + CTRL_Y + "Oredone.val\nq");
        ASSERT_EQ(r.exit_status, 0) << c.name << r.out;
        const std::string before = d.file("before.val");
        const std::string after = d.file("after.val");
        ASSERT_FALSE(before.empty()) << c.name;
        EXPECT_NE(after, before) << c.name << ": the change changed nothing";
        EXPECT_EQ(d.file("undone.val"), before) << c.name;
        EXPECT_EQ(d.file("redone.val"), after) << c.name;
        EXPECT_EQ(count_of(r.out, "Undone: "), 1) << c.name << r.out;
        EXPECT_EQ(count_of(r.out, "Redone: "), 1) << c.name << r.out;
    }
}

TEST(Undo, StepsGoBackInOrderAndSayWhatTheyTookBack)
{
    SceneDir d;
    // Three changes, all taken back, one more undo than there are steps; then two redone.
    const SessionResult r =
        d.run("Oa.val\nxOb.val\nuOc.val\nPPrOd.val\n" + CTRL_Z + "Oe.val\n" + CTRL_Z + "Of.val\n" + CTRL_Z +
              "Og.val\n" + CTRL_Z + CTRL_Y + CTRL_Y + "Oh.val\n" + CTRL_Y + CTRL_Y + "q");
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_EQ(d.file("e.val"), d.file("c.val"));
    EXPECT_EQ(d.file("f.val"), d.file("b.val"));
    EXPECT_EQ(d.file("g.val"), d.file("a.val"));
    EXPECT_EQ(d.file("h.val"), d.file("c.val"));
    const std::vector<std::string> expected = {
        "Undone: r (Rotate view position, keeping the focal point)",
        "Undone: u (Rotate the current object about the origin)",
        "Undone: x (delete the current object)",
        "Nothing to undo",
        "Redone: x (delete the current object)",
        "Redone: u (Rotate the current object about the origin)",
        "Redone: r (Rotate view position, keeping the focal point)",
        "Nothing to redo",
    };
    EXPECT_EQ(history_lines(r.out), expected) << r.out;
}

TEST(Undo, ANewChangeDropsTheRedoStepsAndKeysThatChangeNothingAreNoSteps)
{
    SceneDir d;
    // Tab, a mode key, toggles and an aborted save change nothing.
    const SessionResult r = d.run("\tPAkO\n" + CTRL_Z + "x" + CTRL_Z + "u" + CTRL_Y + "q");
    ASSERT_EQ(r.exit_status, 0);
    const std::vector<std::string> expected = {"Nothing to undo", "Undone: x (delete the current object)",
                                               "Nothing to redo"};
    EXPECT_EQ(history_lines(r.out), expected) << r.out;
}

TEST(VectorReplies, CommasBracketsAndBracesAreTakenAndAShortReplySaysWhy)
{
    const struct {
        std::string reply;
        bool taken;
    } cases[] = {
        {"1 2 3", true},     {"1, 2, 3", true},   {"1,2,3", true}, {"<1 2 3>", true}, {"<1, 2, 3>", true},
        {"{1, 2, 3}", true}, {" {1,2,3} ", true}, {"1 2", false},  {"{1, 2}", false}, {"1,,2,3", false},
    };
    for (const auto& c : cases) {
        SceneDir d;
        // The light's origin, then the scene saved.
        const SessionResult r = d.run("cL\n" + c.reply + "\nOout.val\nq", {});
        ASSERT_EQ(r.exit_status, 0);
        const std::string saved = d.file("out.val");
        EXPECT_EQ(saved.find("\n1 2 3\n") != std::string::npos, c.taken) << c.reply << "\n" << saved;
        if (c.taken)
            EXPECT_EQ(r.out.find("Need three numbers"), std::string::npos) << c.reply;
        else
            EXPECT_EQ(count_of(r.out, "Need three numbers, got "), 1) << c.reply << r.out;
    }
    SceneDir d;
    const SessionResult r = d.run("cL\n1 2\n"
                                  "cL\n\n"
                                  "cL\nabc\nq",
                                  {});
    EXPECT_NE(r.out.find("Need three numbers, got 2: value kept\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Need three numbers, got 0: value kept\n"), std::string::npos) << r.out;
    EXPECT_EQ(count_of(r.out, "Need three numbers"), 2) << "an empty reply keeps the value without a word";
}

TEST(Confirmations, EverySaveAndExportSaysWhatItWrote)
{
    SceneDir d;
    const SessionResult r = d.run("Oout.val\noout.dkb\ntout.tri\nTsmooth.tri\nq");
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_EQ(count_of(r.out, "Wrote out.val: 12 objects, 2 lights\n"), 1) << r.out;
    EXPECT_EQ(count_of(r.out, "Wrote out.dkb: 12 objects, 2 lights\n"), 1) << r.out;
    EXPECT_EQ(count_of(r.out, "Wrote out.tri: 12 objects\n"), 1) << r.out;
    EXPECT_EQ(count_of(r.out, "Wrote smooth.tri: 12 objects\n"), 1) << r.out;
    // A failed save writes no such line.
    const SessionResult failed = d.run("O/dev/full\nq");
    EXPECT_EQ(failed.out.find("Wrote"), std::string::npos) << failed.out;
}

TEST(Confirmations, ARenderWithoutLightsSaysHowToAddOne)
{
    SceneDir d;
    const std::string note = "No lights: only the ambient light shows. Add one with 'c', then 'L'.\n";
    EXPECT_EQ(count_of(d.run("sq").out, note), 0);
    // A cone in a scene without lights, rendered alone and with every object.
    SessionResult r = d.run("cC\n\n\n\n\n\n\n\nsAsq", {});
    EXPECT_EQ(count_of(r.out, note), 2) << r.out;
    // With a light, no note.
    r = d.run("cC\n\n\n\n\n\n\n\ncL\n\nsq", {});
    EXPECT_EQ(count_of(r.out, note), 0) << r.out;
    // An empty scene renders nothing and says nothing.
    EXPECT_EQ(count_of(d.run("sq", {}).out, note), 0);
}

TEST(SceneFileKeys, CtrlSSavesUnderTheSceneNameOrAsksTheFirstTime)
{
    SceneDir d;
    const std::string original = d.file("scene.val");
    SessionResult r = d.run("x" + CTRL_S + "q");
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_NE(r.out.find("Wrote scene.val: 11 objects, 2 lights\n"), std::string::npos) << r.out;
    EXPECT_NE(d.file("scene.val"), original);
    EXPECT_EQ(r.out.find("Wire output file"), std::string::npos);
    // Untitled: asked as 'O' asks; then the name given is the scene's.
    r = d.run("cL\n\n" + CTRL_S + "first.val\nx" + CTRL_S + "q", {});
    EXPECT_EQ(count_of(r.out, "Wire output file (cr to abort)? "), 1) << r.out;
    EXPECT_EQ(count_of(r.out, "Wrote first.val: 0 objects, 1 light\n"), 2) << r.out;
    // A start-up file that isn't there is made by the first Ctrl+S.
    r = d.run("cL\n\n" + CTRL_S + "q", {"new.val"});
    EXPECT_NE(r.out.find("Cannot open scene file 'new.val'"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(d.dir / "new.val"));
    // 'O' names the scene too.
    r = d.run("Orenamed.val\nx" + CTRL_S + "q");
    EXPECT_NE(r.out.find("Wrote renamed.val: 11 objects, 2 lights\n"), std::string::npos) << r.out;
}

TEST(SceneFileKeys, CtrlOReplacesTheSceneAsAStartUpLoadWould)
{
    SceneDir d;
    ASSERT_EQ(d.run("Ofresh.val\nq", {"other.val"}).exit_status, 0);
    // A name that can't be opened is asked again; other.val opened over scene.val gives what
    // starting with other.val gives.
    const SessionResult r = d.run(CTRL_O + "missing.val\nother.val\nOopened.val\nq");
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_NE(
        r.out.find("Open scene file (cr to abort)? Cannot open scene file 'missing.val': No such file or "
                   "directory\nOpen scene file (cr to abort)? "),
        std::string::npos)
        << r.out;
    EXPECT_EQ(d.file("opened.val"), d.file("fresh.val"));
    EXPECT_NE(r.out.find("Opened other.val: 2 objects, 2 lights\n"), std::string::npos) << r.out;
    // A bad file opens nothing; an empty reply then aborts.
    write_file(d.dir / "bad.val", "99\n");
    ASSERT_EQ(d.run("Ounopened.val\nq").exit_status, 0);
    const SessionResult bad = d.run(CTRL_O + "bad.val\n\nOkept.val\nq");
    EXPECT_NE(bad.out.find("Bad object type: 99\n"), std::string::npos) << bad.out;
    EXPECT_EQ(d.file("kept.val"), d.file("unopened.val"));
}

TEST(SceneFileKeys, CtrlOSavesUnderTheOpenedName)
{
    SceneDir d;
    const std::string scene = d.file("scene.val");
    const SessionResult r = d.run(CTRL_O + "other.val\nx" + CTRL_S + "q");
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_NE(r.out.find("Wrote other.val: "), std::string::npos) << r.out;
    EXPECT_EQ(d.file("scene.val"), scene);
}

TEST(SceneFileKeys, CtrlNGivesTheSceneOfAFreshStart)
{
    SceneDir d;
    ASSERT_EQ(d.run("Ofresh.val\nq", {}).exit_status, 0);
    const SessionResult r = d.run("PPRM\n\n\n\n\n<1 1 1>\n" + CTRL_N + "Onew.val\n" + CTRL_S + "q");
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_EQ(d.file("new.val"), d.file("fresh.val"));
    // Untitled after it: Ctrl+S asked for no name because 'O' named the scene "new.val".
    EXPECT_EQ(count_of(r.out, "Wrote new.val: 0 objects, 0 lights\n"), 2) << r.out;
}

TEST(SceneFileKeys, MergeAddsAFileAsKeyIAddsDumpVal)
{
    SceneDir d;
    ASSERT_EQ(d.run("iOwith_dump.val\nq").exit_status, 0);
    const SessionResult r = d.run("Imissing.val\nother.val\nOmerged.val\nq");
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_EQ(d.file("merged.val"), d.file("with_dump.val"));
    EXPECT_NE(r.out.find("Merge scene file (cr to abort)? Cannot open scene file 'missing.val': "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Added other.val: "), std::string::npos) << r.out;
    // Nothing but a regular file is read: a device or a directory could be read forever.
    const SessionResult refused = d.run("I/dev/zero\n.\n\n" + CTRL_O + "/dev/zero\n\nq");
    EXPECT_EQ(refused.exit_status, 0);
    EXPECT_EQ(count_of(refused.out, "Cannot open scene file '/dev/zero': not a regular file\n"), 2)
        << refused.out;
    EXPECT_EQ(count_of(refused.out, "Cannot open scene file '.': not a regular file\n"), 1) << refused.out;
}

TEST(KeyCard, QuestionMarkShowsEveryKeyAndTheNextKeyOnlyGoesBack)
{
    SceneDir d;
    // The 'x' after the card goes back to the picture and deletes nothing.
    ASSERT_EQ(d.run("Oplain.val\nq").exit_status, 0);
    const SessionResult r = d.run("?xOout.val\nq");
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_EQ(d.file("out.val"), d.file("plain.val"));
    for (const char* piece :
         {"Edit mode: Rotate the current object about the origin", "A: off", "k: on", "Ctrl+Z  undo",
          "Ctrl+O  open a scene file", "q Q     quit", "Press any key to go back to the picture"})
        EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
}

TEST(KeyCard, HelpListsTheKeys)
{
    TempDir dir;
    const SessionResult r = run_scenewright({"--help"}, "", dir.path());
    EXPECT_EQ(r.exit_status, 0);
    for (const char* piece : {"Usage: scenewright", "Keys", "u d U D r l R L z Z f b F B", "Ctrl+Y", "Ctrl+S",
                              "Ctrl+N", "add a scene file to the scene", "F1"})
        EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
}

// The dump below the status bar, which shows the mode.
std::string below_status_bar(const Targa& t)
{
    return std::string(t.bgr.begin() + 21 * t.width * 3, t.bgr.end());
}

TEST(ViewKeys, ATranslationAndEscShowAtOnce)
{
    SceneDir d;
    // Translate view mode, with every object shown.
    ASSERT_EQ(d.run("APPPGq").exit_status, 0);
    const Targa still = read_targa(d.dir / "dump.tga");
    ASSERT_EQ(d.run("APPPfGq").exit_status, 0);
    const Targa moved = read_targa(d.dir / "dump.tga");
    ASSERT_TRUE(still.ok && moved.ok);
    EXPECT_NE(below_status_bar(moved), below_status_bar(still)) << "the translation did not show";
    // Esc shows the reset view without another key to redraw it.
    ASSERT_EQ(d.run("APPPf\x1bGq").exit_status, 0);
    const std::string reset = d.file("dump.tga");
    ASSERT_EQ(d.run("APPPf\x1b"
                    "CGq")
                  .exit_status,
              0);
    EXPECT_EQ(reset, d.file("dump.tga"));
    const Targa reset_targa = read_targa(d.dir / "dump.tga");
    ASSERT_TRUE(reset_targa.ok);
    EXPECT_NE(below_status_bar(reset_targa), below_status_bar(moved));
}

} // namespace
} // namespace sw::test
