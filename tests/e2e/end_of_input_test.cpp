// The input ending at every prompt of every dialog, menu and file prompt, through the real
// binary: the prompts still to come print once each and ask nothing again, nothing is written,
// and the session ends as the quit key ends it.
#include "support/session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace sw::test {
namespace {

namespace fs = std::filesystem;

struct Dialog {
    std::string name;
    std::vector<std::string> args;    // after --headless
    std::string keys;                 // the keys before the first answer
    std::vector<std::string> answers; // each a line with its line end, or a single key
    std::vector<std::string> prompts; // each printed once, whatever was answered
};

// Runs the dialog once for every place the input can end: before the first answer, after each.
void end_at_every_answer(const Dialog& d, const fs::path& workdir)
{
    for (size_t given = 0; given <= d.answers.size(); ++given) {
        std::string input = d.keys;
        for (size_t i = 0; i < given; ++i)
            input += d.answers[i];
        const SessionResult r = run_headless(d.args, input, workdir, 20);
        ASSERT_FALSE(r.timed_out) << d.name << " after " << given;
        EXPECT_EQ(r.exit_status, 0) << d.name << " after " << given << r.err;
        EXPECT_TRUE(r.err.empty()) << d.name << " after " << given << r.err;
        for (const std::string& prompt : d.prompts)
            EXPECT_EQ(count_of(r.out, prompt), 1) << d.name << " after " << given << ": " << prompt << "\n"
                                                  << r.out;
    }
}

const std::vector<std::string> placement_prompts = {
    "Object Origin: ", "Object Scale: ", "Object Rotations: "};
const std::vector<std::string> placement_answers = {"1 2 3\n", "2 2 2\n", "0 0 0\n"};
const std::vector<std::string> steps_prompts = {"Steps in U ", "Steps in V "};
const std::vector<std::string> range_prompts = {"Minimum U value", "Maximum U value", "Minimum V value",
                                                "Maximum V value"};
const std::vector<std::string> colour_prompts = {"Colors: ", "Phong: "};

template <typename... Lists>
std::vector<std::string> joined(const Lists&... lists)
{
    std::vector<std::string> all;
    (all.insert(all.end(), lists.begin(), lists.end()), ...);
    return all;
}

std::vector<std::string> lines(int n, const std::string& line = "\n")
{
    return std::vector<std::string>(n, line);
}

// The dialogs of a kind made from the creation menu.
Dialog made_from_menu(const std::string& name, char choice, const std::vector<std::string>& answers,
                      const std::vector<std::string>& prompts)
{
    return {name, {"--mode", "0"}, std::string("c") + choice + "\n", answers, prompts};
}

TEST(EndOfInput, AtEveryPromptOfTheCreationMenu)
{
    TempDir dir;
    const auto surface = [](const std::vector<std::string>& own_answers,
                            const std::vector<std::string>& own_prompts) {
        return std::pair{joined(placement_answers, lines(2, "4\n"), own_answers, lines(2)),
                         joined(placement_prompts, steps_prompts, own_prompts, colour_prompts)};
    };
    std::vector<Dialog> dialogs;
    for (const auto& [choice, name] :
         std::vector<std::pair<char, const char*>>{{'2', "ellipsoid"},
                                                   {'3', "hyperboloid"},
                                                   {'4', "paraboloid"},
                                                   {'5', "plane"},
                                                   {'8', "hyperbolic paraboloid"},
                                                   {'C', "cone"}}) {
        const auto [answers, prompts] = surface({}, {});
        dialogs.push_back(made_from_menu(name, choice, answers, prompts));
    }
    {
        const auto [answers, prompts] = surface({"0.05\n"}, {"Subdivision Epsilon: "});
        dialogs.push_back(made_from_menu("Bezier patch", '1', answers, prompts));
    }
    {
        const auto [answers, prompts] = surface(lines(2, "0.5\n"), {"Value of a: ", "Value of k: "});
        dialogs.push_back(made_from_menu("torus", '6', answers, prompts));
    }
    for (const auto& [choice, name, third] : std::vector<std::tuple<char, const char*, const char*>>{
             {'7', "coil", "Value of k: "}, {'0', "squishy", "Value of c: "}}) {
        // The range comes before the steps.
        const std::vector<std::string> answers =
            joined(placement_answers, lines(4, "0.5\n"), lines(2, "4\n"), lines(3, "0.5\n"), lines(2));
        const std::vector<std::string> prompts =
            joined(placement_prompts, range_prompts, steps_prompts,
                   std::vector<std::string>{"Value of a: ", third}, colour_prompts);
        dialogs.push_back(made_from_menu(name, choice, answers, prompts));
    }
    // The polygon: the count, two vertices, the closed key (one key, no line end), colours.
    dialogs.push_back(made_from_menu(
        "polygon", '9',
        joined(placement_answers, std::vector<std::string>{"2\n", "0 0 0\n", "1 0 0\n", "n"}, lines(2)),
        joined(placement_prompts, std::vector<std::string>{"How many segments? "}, colour_prompts)));
    dialogs.push_back(made_from_menu("light", 'L', {"1 2 3\n"}, {"Light Origin: "}));
    // The menu itself: nothing is made and nothing is said.
    dialogs.push_back({"menu", {"--mode", "0"}, "c", {}, {"Enter Type number: "}});

    for (const Dialog& d : dialogs)
        end_at_every_answer(d, dir.path());
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(EndOfInput, AtEveryPromptOfTheEditingKeys)
{
    TempDir dir;
    // A sector grid (which only scene files make) and two lights.
    std::string scene = "12\n0 0 0\n0 1 0\n0 0 1\n1 0 0\n1 1 1\n1 1 1 0 1\n0 1 0 1 16 36\n0\n2\n";
    for (int r = 0; r < 180; ++r)
        scene += std::string(32, '0') + "\n";
    for (int i = 0; i < 2; ++i)
        scene += "1\n5 5 -5\n0 0 1\n0 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n\n";
    write_file(dir / "scene.val", scene);
    const std::vector<std::string> args = {"--mode", "0", "scene.val"};

    const std::vector<Dialog> dialogs = {
        // 'P' twice reaches the view-rotating mode, where 'M' edits the viewpoint.
        {"viewpoint", args, "PPM",
         joined(placement_answers, std::vector<std::string>{"0.5\n", "1.5\n", "0 0 1\n"}),
         joined(placement_prompts,
                std::vector<std::string>{"Field of view ", "Aspect Ratio: ", "Look at: "})},
        // The sector dialog: length, type, one row by its radial number; the radial prompt comes
        // again after the row, so only the prompts before it are counted.
        {"sector grid", args, "M",
         joined(placement_answers, lines(2, "4\n"),
                std::vector<std::string>{"5\n", "1\n", "3\n", std::string(32, '1') + "\n", "\n"}, lines(2)),
         joined(placement_prompts, steps_prompts,
                std::vector<std::string>{"Sector Length: ", "Display Type: "}, colour_prompts)},
        {"lights", args, "m", {"1 2 3\n", "4 5 6\n"}, {"Edit light 0\n", "Edit light 1\n"}},
    };
    for (const Dialog& d : dialogs)
        end_at_every_answer(d, dir.path());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1); // scene.val
}

TEST(EndOfInput, AtTheFilePromptsNothingIsWritten)
{
    TempDir dir;
    const std::vector<std::pair<char, const char*>> prompts = {{'o', "DKB output file (cr to abort)? "},
                                                               {'t', "Triangle output file (cr to abort)? "},
                                                               {'T', "Triangle output file (cr to abort)? "},
                                                               {'O', "Wire output file (cr to abort)? "}};
    for (const auto& [key, prompt] : prompts) {
        Dialog d{
            std::string(1, key), {"--mode", "0"}, "c2\n\n\n\n\n\n\n\n" + std::string(1, key), {}, {prompt}};
        end_at_every_answer(d, dir.path());
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

} // namespace
} // namespace sw::test
