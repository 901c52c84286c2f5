// Saving: the file appears only when it was written whole; a failed save leaves the file that
// was there; devices are written in place; names that cannot be created are told apart.
#include "scenefile/scene_file.h"

#include "support/scene_builders.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sw::scenefile {
namespace {

namespace fs = std::filesystem;

// Holds a viewpoint, two objects (a torus and a sector grid, so the text is long), one light, a
// temporary directory and a capture of printed messages.
class SceneSave : public ::testing::Test {
protected:
    SceneSave() : viewpoint(objects::new_scene_object(objects::OBJ_VIEWPOINT))
    {
        test::add_object(objects, objects::OBJ_TORUS);
        test::add_object(objects, objects::OBJ_SECTORS);
        test::add_object(lights, objects::OBJ_LIGHT);
    }

    // Saves by name, passing the heads of both lists.
    SaveStatus save(const std::string& name)
    {
        return save_scene(name, *viewpoint, objects.head(), lights.head());
    }
    // The same scene written to a captured stream: the bytes a successful save must leave in the
    // file.
    std::string expected_text() const
    {
        return test::capture_output(
            [&](std::FILE* f) { write_scene(f, *viewpoint, objects.head(), lights.head()); });
    }
    // Names are sorted so comparisons do not depend on the order in which the directory is read;
    // any file left beside the target shows up here.
    std::vector<std::string> directory_entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::MessageCapture messages;
    test::TempDir dir;
    std::unique_ptr<objects::SceneObject> viewpoint;
    objects::SceneList objects;
    objects::SceneList lights;
};

// After the save, the directory must hold the target alone, with no other file left beside it.
TEST_F(SceneSave, NewFileHoldsTheSceneAndNothingElseIsLeft)
{
    const fs::path target = dir / "scene.val";
    ASSERT_EQ(save(target.string()), SaveStatus::Saved);
    EXPECT_EQ(test::read_file(target), expected_text());
    EXPECT_EQ(directory_entries(), std::vector<std::string>{"scene.val"});
    EXPECT_EQ(messages.text(), "");
    // A new file gets the mode fopen would give it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // A mask of 022, for example, expects 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// A replaced file keeps its earlier 0640 mode rather than getting the default mode of a new file.
TEST_F(SceneSave, ExistingFileIsReplacedAndKeepsItsMode)
{
    const fs::path target = dir / "scene.val";
    test::write_file(target, "old contents\n");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(save(target.string()), SaveStatus::Saved);
    EXPECT_EQ(test::read_file(target), expected_text());
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(directory_entries(), std::vector<std::string>{"scene.val"});
}

// Saving through a symbolic link writes the link's target, and the link itself stays a link.
TEST_F(SceneSave, SymbolicLinkStaysALinkToTheSavedFile)
{
    const fs::path real = dir / "real.val";
    test::write_file(real, "old\n");
    fs::create_symlink(real, dir / "link.val");
    ASSERT_EQ(save((dir / "link.val").string()), SaveStatus::Saved);
    EXPECT_TRUE(fs::is_symlink(dir / "link.val"));
    EXPECT_EQ(test::read_file(real), expected_text());
}

TEST_F(SceneSave, NamesThatCannotBeCreatedAreTold)
{
    // These are a name under a missing directory, the directory itself, a missing name with a
    // trailing slash, and a 300-byte name. Each must give CannotOpen, create nothing and print
    // nothing.
    for (const std::string& name :
         {(dir / "missing" / "scene.val").string(), dir.path().string(), (dir / "missing/").string(),
          (dir / std::string(300, 'n')).string()}) { // beyond a name's 255 bytes
        EXPECT_EQ(save(name), SaveStatus::CannotOpen) << name;
    }
    EXPECT_TRUE(directory_entries().empty());
    EXPECT_EQ(messages.text(), ""); // the prompt prints "Bad file name" itself
}

TEST_F(SceneSave, DeviceIsWrittenInPlaceAndAFailedWriteIsReported)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // /dev/full opens, but its writes fail with "No space left on device", which the message
    // reports after the name.
    EXPECT_EQ(save("/dev/full"), SaveStatus::WriteFailed);
    EXPECT_EQ(messages.text(), "Failed to write scene file: /dev/full (No space left on device)\n");
    // The device is still a character device: it was written in place, not replaced by a regular
    // file.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(SceneSave, DeviceThatTakesTheWritesIsSaved)
{
    if (!fs::exists("/dev/null"))
        GTEST_SKIP() << "no /dev/null";
    EXPECT_EQ(save("/dev/null"), SaveStatus::Saved);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(SceneSave, InterruptedSaveLeavesTheOldFileAsItWas)
{
    // A file-size limit far below the scene's size makes a write fail part way through, as a
    // full disk would. The child process takes the limit; the parent checks what it left.
    const fs::path target = dir / "scene.val";
    const std::string old_contents(5000, 'x');
    test::write_file(target, old_contents);
    // The scene must exceed 4096 bytes, well beyond the 1024-byte limit the child sets, so the
    // write cannot finish.
    ASSERT_GT(expected_text().size(), 4096u);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        // The soft and hard limits are both 1024 bytes.
        struct rlimit limit {
            1024, 1024
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(static_cast<int>(save(target.string())));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(SaveStatus::WriteFailed));
    // The old 5000 bytes must still be intact, and the directory must hold no other file.
    EXPECT_EQ(test::read_file(target), old_contents);
    EXPECT_EQ(directory_entries(), std::vector<std::string>{"scene.val"});
}

} // namespace
} // namespace sw::scenefile
