#include "shell/render_commands.h"

#include "platform/console.h"
#include "render/band_buffers.h"
#include "render/targa.h"

#include <vector>

namespace sw::shell {

namespace {

void begin_render(App& app)
{
    std::vector<view::Vector> lights;
    for (const objects::SceneObject* light = app.state.light_list.head(); light; light = light->next)
        lights.push_back(light->location);
    app.renderer.start_render(app.state.viewpoint->location, lights);
}

// Marks on both screen edges the rows now being rendered.
void progress_marks(App& app)
{
    const render::BandBuffers& bands = app.renderer.bands();
    const auto& v = app.video.geometry.viewport;
    app.screen.set_color(224);
    app.screen.line(v.left, bands.band_first_row, v.left, bands.band_last_row);
    app.screen.line(v.right, bands.band_first_row, v.right, bands.band_last_row);
}

void draw_shaded(App& app, const objects::SceneObject& obj, const objects::Color& pen)
{
    if (!obj.ops || !obj.ops->draw)
        return;
    objects::DrawContext ctx = app.draw_context(&app.renderer);
    obj.ops->draw(obj, pen, ctx);
    app.console.show_progress(app.screen);
}

// Runs every band: marks, clears, draws; the file render writes each band out after it.
template <typename Draw>
void band_loop(App& app, Draw draw, render::TargaFile* file)
{
    render::BandBuffers& bands = app.renderer.bands();
    std::vector<uint8_t> pixels;
    const int32_t count = render::band_count(bands);
    for (int32_t i = 0; i < count; ++i) {
        render::select_band(bands, i);
        progress_marks(app);
        render::clear_band(bands);
        draw();
        if (file) {
            render::write_band_pixels(bands, pixels);
            file->write(pixels.data(), pixels.size());
        }
        app.console.show_progress(app.screen);
    }
}

} // namespace

void start_render_window(App& app) { app.renderer.setup_render_window(); }

void render_to_screen(App& app)
{
    ProgramState& state = app.state;
    const auto& g = app.video.geometry;
    state.rendering = 1;
    if (!render::allocate_band_buffers(app.renderer.bands(), g.screen_width, g.screen_height, app.band_block_limit)) {
        state.rendering = 0;
        return;
    }
    begin_render(app);
    app.renderer.setup_render_window();
    if (state.current_object)
        band_loop(app, [&] { draw_shaded(app, *state.current_object, current_pen); }, nullptr);
    render::release_band_buffers(app.renderer.bands());
    state.rendering = 0;
}

void render_to_file(App& app, const std::string& name)
{
    ProgramState& state = app.state;
    const auto& g = app.video.geometry;
    if (!render::allocate_band_buffers(app.renderer.bands(), g.screen_width, g.screen_height, app.band_block_limit))
        return;
    render::TargaFile file;
    if (!file.open(name, g.screen_width, g.screen_height)) {
        platform::message("Failed to open Targa file: %s\n", name.c_str());
        render::release_band_buffers(app.renderer.bands());
        return;
    }
    begin_render(app);
    state.rendering = 1;
    band_loop(
        app,
        [&] {
            for (const objects::SceneObject* obj = state.object_list.head(); obj; obj = obj->next)
                draw_shaded(app, *obj, obj == state.current_object ? current_pen : other_pen);
        },
        &file);
    if (!file.close())
        platform::message("Failed to write Targa file: %s\n", name.c_str());
    render::release_band_buffers(app.renderer.bands());
    state.rendering = 0;
}

void render_key(App& app)
{
    if (app.state.object_list.empty())
        return;
    if (app.state.show_all)
        render_to_file(app);
    else
        render_to_screen(app);
}

} // namespace sw::shell
