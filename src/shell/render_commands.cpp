/*
 * Builds the render requests for the shaded renders. Each object becomes a DrawSurface closure
 * that calls its draw operation with the renderer in its context. render wraps those surfaces with
 * the eye, the light positions, the band limit, the thread count and a progress callback, then
 * passes them to render_picture. render_to_screen renders only the current object. render_to_file
 * and render_scene_bands render every object in object_list, giving the current one current_pen
 * and the rest other_pen.
 */
#include "shell/render_commands.h"

#include "render/render_driver.h"

#include <algorithm>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace sw::shell {

namespace {

// An object's draw as a surface of the render. The pen makes no difference to the shaded
// surfaces; a polygon or a sector grid draws its lines on the screen with it.
void add_surface(App& app, std::vector<render::DrawSurface>& surfaces, const objects::SceneObject& obj,
                 const objects::Color& pen)
{
    if (!obj.ops || !obj.ops->draw)
        return;
    // The closure holds app and obj by reference and only the pen by value, so the surfaces must
    // be used while both still exist.
    surfaces.push_back([&app, &obj, pen](render::PolygonRenderer& renderer) {
        objects::DrawContext ctx = app.draw_context(&renderer);
        obj.ops->draw(obj, pen, ctx);
    });
}

// --threads N, or one thread per core.
int render_threads(const App& app)
{
    if (app.threads > 0)
        return app.threads;
    // hardware_concurrency returns 0 when the count is unknown, which gives one thread. Otherwise
    // the count is capped at 64, so 8 cores give 8 threads and 128 give 64.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(std::min(cores, 64u)) : 1;
}

render::RenderStatus render(App& app, const std::vector<render::DrawSurface>& surfaces,
                            render::RenderTarget target,
                            std::function<void(const render::BandBuffers&)> take_band = {})
{
    // Only each light's location reaches the renderer, in list order.
    std::vector<view::Vector> lights;
    for (const objects::SceneObject* light = app.state.light_list.head(); light; light = light->next)
        lights.push_back(light->location);
    render::RenderRequest request;
    request.eye = app.state.viewpoint->location;
    request.lights = lights;
    request.surfaces = surfaces;
    request.target = std::move(target);
    request.block_limit = app.band_block_limit;
    request.threads = render_threads(app);
    // The progress callback captures app by reference, so it shows marks on app.screen while the
    // render runs.
    request.show_progress = [&app] { app.console.show_progress(app.screen); };
    request.take_band = std::move(take_band);
    return render::render_picture(app.screen, app.screen.geometry(), app.view, request);
}

std::vector<render::DrawSurface> scene_surfaces(App& app)
{
    const ProgramState& state = app.state;
    std::vector<render::DrawSurface> surfaces;
    for (const objects::SceneObject* obj = state.object_list.head(); obj; obj = obj->next)
        add_surface(app, surfaces, *obj, obj == state.current_object ? current_pen : other_pen);
    return surfaces;
}

} // namespace

void prepare_render(const App& app, int width, int height)
{
    // Band memory is prepared ahead only for multi-threaded renders; a single-thread render skips
    // it.
    if (render_threads(app) > 1)
        render::prepare_band_memory(width, height);
}

void render_to_screen(App& app)
{
    const objects::SceneObject* current = app.state.current_object;
    if (!current)
        return;
    std::vector<render::DrawSurface> surfaces;
    add_surface(app, surfaces, *current, current_pen);
    render(app, surfaces, {render::RenderOutput::Screen, {}});
}

void render_to_file(App& app, const std::string& name)
{
    render(app, scene_surfaces(app), {render::RenderOutput::ScreenAndFile, name});
}

render::RenderStatus render_scene_bands(App& app, std::function<void(const render::BandBuffers&)> take_band)
{
    return render(app, scene_surfaces(app), {render::RenderOutput::Bands, {}}, std::move(take_band));
}

void render_key(App& app)
{
    // With no objects, 's' does nothing even when show_all is on, so no empty file is written.
    if (app.state.object_list.empty())
        return;
    if (app.state.show_all)
        render_to_file(app);
    else
        render_to_screen(app);
}

} // namespace sw::shell
