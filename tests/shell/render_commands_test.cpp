/*
 * Exercises the render driver through a live App, each test starting from the scene add_scene
 * builds. One test checks that a render split into many bands writes the same Targa file and
 * screen as a render in one piece. Another checks that the 's' key draws only the current object,
 * with progress calls and no present. The last checks that true colours are kept beside the
 * screen's indices only when the console shows them, and that a redraw clears them.
 */
#include "shell/app_fixture.h"
#include "shell/commands.h"
#include "shell/render_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace sw::shell {
namespace {

using test::AppFixture;

void add_scene(App& app)
{
    auto sphere = objects::new_scene_object(objects::OBJ_ELLIPSOID);
    sphere->scale = {2, 2, 2};
    sphere->color = {1, 0.5f, 0.25f, 0, 1};
    // The sphere is made current; the torus, pushed in front of it afterwards, is not.
    app.state.current_object = app.state.object_list.push_front(std::move(sphere));
    auto torus = objects::new_scene_object(objects::OBJ_TORUS);
    torus->location = {3, -2, -1};
    app.state.object_list.push_front(std::move(torus));
    auto light = objects::new_scene_object(objects::OBJ_LIGHT);
    light->location = {-5, 5, -10};
    app.state.light_list.push_front(std::move(light));
}

TEST(RenderDriver, FewerBlocksGiveMoreBandsAndTheSamePicture)
{
    test::TempDir dir;
    AppFixture whole, banded;
    add_scene(whole.app);
    add_scene(banded.app);
    banded.app.band_block_limit = 3; // 51 rows a band: ten bands at 640x480
    render_to_file(whole.app, (dir / "whole.tga").string());
    render_to_file(banded.app, (dir / "banded.tga").string());
    const std::string a = test::read_file(dir / "whole.tga");
    const std::string b = test::read_file(dir / "banded.tga");
    // An 18-byte Targa header plus three bytes a pixel: 18 + 921600 = 921618 bytes.
    EXPECT_EQ(a.size(), 18u + 640 * 480 * 3);
    EXPECT_EQ(a, b);
    // Every row of the screen but the progress marks matches too.
    for (int y = 0; y < 480; ++y)
        for (int x = 1; x < 639; ++x)
            ASSERT_EQ(whole.app.screen.get_pixel(x, y), banded.app.screen.get_pixel(x, y)) << x << "," << y;
}

TEST(RenderDriver, ScreenRenderDrawsOnlyTheCurrentObject)
{
    AppFixture f;
    add_scene(f.app);
    f.app.screen.clear_viewport();
    dispatch_key(f.app, 's');
    EXPECT_NE(f.app.screen.get_pixel(319, 240), 0);            // the sphere, current
    // A point off the sphere stays at the cleared value, because only the current object is drawn.
    EXPECT_EQ(f.app.screen.get_pixel(319 + 144, 239 + 96), 0); // the torus is not drawn
    // The screen render reports progress but never presents.
    EXPECT_EQ(f.console.presents, 0);
    EXPECT_GT(f.console.progress_calls, 0);
}

// A console that shows true colours, as the window does.
struct TrueColorConsole : test::ScriptConsole {
    bool shows_true_color() const override { return true; }
};

// Counts the non-zero entries, for example 307200 entries with 300000 zeros give 7200.
size_t true_colored(const platform::Screen& screen)
{
    const std::vector<uint32_t>& colors = screen.true_colors();
    return colors.size() - static_cast<size_t>(std::count(colors.begin(), colors.end(), 0u));
}

TEST(RenderDriver, AShadedRenderKeepsItsTrueColoursOnlyForAConsoleThatShowsThemUntilTheRedraw)
{
    test::TempDir dir;
    TrueColorConsole console;
    App app(console);
    StartOptions options;
    options.mode = 2;
    ASSERT_EQ(start_up(app, options), StartResult::Started);
    ASSERT_TRUE(app.screen.keeps_true_color());
    ASSERT_EQ(app.screen.true_colors().size(), 640u * 480u);
    add_scene(app);
    AppFixture headless;
    add_scene(headless.app);
    // The headless fixture keeps no true colours, so its screen indices serve as the reference.
    EXPECT_FALSE(headless.app.screen.keeps_true_color());

    // With and without 'A': the screen's indices are the headless ones, with true colours beside.
    for (const bool show_all : {false, true}) {
        SCOPED_TRACE(show_all ? "A on" : "A off");
        for (App* a : {&app, &headless.app}) {
            a->state.show_all = show_all;
            redraw(*a);
        }
        EXPECT_EQ(true_colored(app.screen), 0u) << "a redraw leaves no true colour";
        const std::filesystem::path cwd = std::filesystem::current_path();
        // The folder is switched to the temporary one around the 's' presses and restored after,
        // so that nothing they write lands in the working folder.
        std::filesystem::current_path(dir.path());
        dispatch_key(app, 's');
        dispatch_key(headless.app, 's');
        std::filesystem::current_path(cwd);
        EXPECT_GT(true_colored(app.screen), 10000u);
        // Keeping true colours must not change the indices drawn.
        EXPECT_TRUE(app.screen.pixels() == headless.app.screen.pixels());
        EXPECT_TRUE(headless.app.screen.true_colors().empty());
    }
    redraw(app);
    EXPECT_EQ(true_colored(app.screen), 0u);
}

} // namespace
} // namespace sw::shell
