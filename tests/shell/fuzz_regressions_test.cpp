// Replays the fuzz targets' seed corpus and every crash input kept as a regression through the
// targets' own entry functions, so that each stays fixed in the normal and the sanitizer build.
#include "fuzz/fuzz_inputs.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace sw::test {
namespace {

namespace fs = std::filesystem;

using Entry = bool (*)(const uint8_t*, size_t);

std::vector<fs::path> inputs_of(const std::string& target)
{
    std::vector<fs::path> files;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path dir = fs::path(FUZZ_DIR) / kind / target;
        if (!fs::is_directory(dir))
            continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().filename() != "README")
                files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The entry functions write into the current directory.
class InScratchDir {
public:
    InScratchDir() : previous_(fs::current_path()) { fs::current_path(dir_.path()); }
    ~InScratchDir() { fs::current_path(previous_); }

private:
    TempDir dir_;
    fs::path previous_;
};

void replay(const std::string& target, Entry entry)
{
    const std::vector<fs::path> files = inputs_of(target);
    ASSERT_FALSE(files.empty()) << "no seed inputs for " << target;
    for (const fs::path& file : files) {
        const std::string bytes = read_file(file);
        InScratchDir scratch;
        EXPECT_TRUE(entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << file;
    }
}

TEST(FuzzRegressions, SceneFileInputs) { replay("scene_file", fuzz::run_scene_file_input); }

TEST(FuzzRegressions, DialogInputs) { replay("dialog", fuzz::run_dialog_input); }

TEST(FuzzRegressions, SceneReaderInputs) { replay("scene_reader", fuzz::run_scene_reader_input); }

} // namespace
} // namespace sw::test
