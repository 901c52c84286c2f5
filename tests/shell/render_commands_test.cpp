#include "shell/app_fixture.h"
#include "shell/commands.h"
#include "shell/render_commands.h"

#include <gtest/gtest.h>

namespace sw::shell {
namespace {

using test::AppFixture;

void add_scene(App& app)
{
    auto sphere = objects::new_scene_object(objects::OBJ_ELLIPSOID);
    sphere->scale = {2, 2, 2};
    sphere->color = {1, 0.5f, 0.25f, 0, 1};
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
    EXPECT_EQ(f.app.screen.get_pixel(319 + 144, 239 + 96), 0); // the torus is not drawn
    EXPECT_EQ(f.console.presents, 0);
    EXPECT_GT(f.console.progress_calls, 0);
}

} // namespace
} // namespace sw::shell
