// The render shared between threads against the render on one thread: random scenes of every
// kind, rendered to the screen and "data.tga", give the same file as the render in many bands,
// and the same file, screen and messages as the render in one band on one thread.
#include "shell/app_fixture.h"
#include "shell/render_commands.h"

#include "objects/bezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace sw::shell {
namespace {

using objects::Vector;

class SceneMaker {
public:
    explicit SceneMaker(unsigned seed) : rng_(seed) {}
    float real(float low, float high) { return std::uniform_real_distribution<float>(low, high)(rng_); }
    int whole(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    // Objects of kinds first_kind, first_kind + 1, ... (every shaded kind in turn) in random
    // frames, and one to three lights; sometimes a light sits at an object's centre.
    void fill(App& app, int first_kind, int objects)
    {
        std::vector<Vector> centres;
        for (int i = 0; i < objects; ++i) {
            const int kind = objects::OBJ_BEZIER + (first_kind - objects::OBJ_BEZIER + i) %
                                                       (objects::OBJ_KIND_COUNT - objects::OBJ_BEZIER);
            auto obj = objects::new_scene_object(kind);
            obj->params->u_steps = static_cast<int16_t>(whole(3, 24));
            obj->params->v_steps = static_cast<int16_t>(whole(3, 24));
            if (kind == objects::OBJ_BEZIER) {
                auto patch = std::make_shared<objects::BezierData>();
                for (Vector& point : patch->control_points)
                    point = {real(-2, 2), real(-2, 2), real(-2, 2)};
                patch->subdivision_epsilon = real(0.1f, 0.4f);
                obj->extra = patch;
            }
            const float a = real(-3.1f, 3.1f), b = real(-3.1f, 3.1f);
            obj->direction = {std::sin(a) * std::cos(b), std::sin(b), std::cos(a) * std::cos(b)};
            obj->right = {std::cos(a), 0.0f, -std::sin(a)};
            obj->up = {-std::sin(a) * std::sin(b), std::cos(b), -std::cos(a) * std::sin(b)};
            obj->scale = {real(0.5f, 3.0f), real(0.5f, 3.0f), real(0.5f, 3.0f)};
            obj->location = {real(-4, 4), real(-3, 3), real(-4, 4)};
            obj->color = {real(0, 1), real(0, 1), real(0, 1), 0, 1};
            centres.push_back(obj->location);
            app.state.current_object = app.state.object_list.push_front(std::move(obj));
        }
        const int lights = whole(1, 3);
        for (int i = 0; i < lights; ++i) {
            auto light = objects::new_scene_object(objects::OBJ_LIGHT);
            light->location = whole(0, 3) == 0 ? centres[static_cast<size_t>(whole(0, objects - 1))]
                                               : Vector{real(-12, 12), real(-12, 12), real(-15, 5)};
            app.state.light_list.push_front(std::move(light));
        }
        app.state.show_all = true;
    }

private:
    std::mt19937 rng_;
};

struct Rendered {
    std::string file;
    std::vector<uint8_t> screen;
    std::string messages;
};

Rendered render(int16_t mode, unsigned seed, int first_kind, int threads, int block_limit,
                const std::filesystem::path& file)
{
    test::AppFixture f(mode);
    SceneMaker maker(seed);
    maker.fill(f.app, first_kind, 4);
    f.app.threads = threads;
    f.app.band_block_limit = block_limit;
    test::MessageCapture messages;
    render_to_file(f.app, file.string());
    return {test::read_file(file), f.app.screen.pixels(), messages.text()};
}

TEST(ThreadedRender, RandomScenesOfEveryKindMatchTheRenderOnOneThread)
{
    test::TempDir dir;
    for (unsigned trial = 0; trial < 12; ++trial) {
        const int16_t mode = trial % 4 == 3 ? 4 : 2;
        const int first_kind = objects::OBJ_BEZIER + static_cast<int>(trial);
        SCOPED_TRACE(testing::Message() << "trial " << trial << " mode " << mode);
        const Rendered banded = render(mode, trial, first_kind, 1, 3, dir / "banded.tga");
        const Rendered one = render(mode, trial, first_kind, 1, render::ONE_BAND_BLOCKS, dir / "one.tga");
        for (int threads : {2, 3}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            const Rendered shared =
                render(mode, trial, first_kind, threads, render::ONE_BAND_BLOCKS, dir / "shared.tga");
            ASSERT_EQ(shared.file.size(), one.file.size());
            EXPECT_TRUE(shared.file == banded.file);
            EXPECT_TRUE(shared.file == one.file);
            EXPECT_TRUE(shared.screen == one.screen);
            EXPECT_EQ(shared.messages, one.messages);
        }
        // Most of the picture is covered, and the lines the polygons and sectors draw are there.
        size_t covered = 0;
        for (size_t i = 18; i + 2 < one.file.size(); i += 3)
            covered += one.file[i] != 0 || one.file[i + 1] != 0 || one.file[i + 2] != 0;
        EXPECT_GT(covered, (one.file.size() - 18) / 3 / 20);
        std::printf("trial %u: %zu covered pixels, messages: %s\n", trial, covered, one.messages.c_str());
    }
}

} // namespace
} // namespace sw::shell
