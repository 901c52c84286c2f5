// One wireframe redraw of a scene with one object of every kind, all drawn, at 1024x768.
#include "every_kind_scene.h"
#include "objects/draw_context.h"
#include "objects/transforms.h"
#include "platform/screen.h"

#include <benchmark/benchmark.h>

namespace {

void wireframe_redraw(benchmark::State& state)
{
    using namespace sw;
    platform::Screen screen(1024, 768);
    screen.load_palette(platform::build_palette());
    view::ViewState view;
    view.screen_width = 1024;
    view.screen_height = 768;
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    view::Camera camera = objects::camera_of(*viewpoint);
    camera.aspect_ratio = 1024.0f / 768.0f;
    view::setup_view(view, camera);
    objects::SceneList scene = bench::every_kind_scene(static_cast<int16_t>(state.range(0)));
    const objects::Color white{1, 1, 1, 0, 1};
    for (auto _ : state) {
        screen.clear_viewport();
        objects::DrawContext ctx{screen, screen.geometry(), view, nullptr, nullptr};
        for (const objects::SceneObject* obj = scene.head(); obj; obj = obj->next)
            obj->ops->draw(*obj, white, ctx);
        benchmark::DoNotOptimize(screen.pixels().data());
    }
}

} // namespace

// 0: the factory step counts; 64: every surface at 64 by 64 steps.
BENCHMARK(wireframe_redraw)->Arg(0)->Arg(64)->Unit(benchmark::kMillisecond);
