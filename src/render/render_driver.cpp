#include "render/render_driver.h"

#include "platform/console.h"
#include "render/renderer.h"
#include "platform/targa.h"

#include <vector>

namespace sw::render {

namespace {

inline constexpr int PROGRESS_MARK_COLOR = 224;

// Marks on both screen edges the rows now being rendered.
void draw_progress_marks(platform::Screen& screen, const platform::ViewportRect& viewport,
                         const BandBuffers& bands)
{
    screen.set_color(PROGRESS_MARK_COLOR);
    screen.line(viewport.left, bands.band_first_row, viewport.left, bands.band_last_row);
    screen.line(viewport.right, bands.band_first_row, viewport.right, bands.band_last_row);
}

void show_progress(const RenderRequest& request)
{
    if (request.show_progress)
        request.show_progress();
}

} // namespace

RenderStatus render_picture(platform::Screen& screen, const platform::ScreenGeometry& geometry,
                            const view::ViewState& view, const RenderRequest& request)
{
    const RenderTarget& target = request.target;
    const bool on_screen = target.output == RenderOutput::Screen || target.output == RenderOutput::ScreenAndFile;
    const bool to_file = target.output == RenderOutput::File || target.output == RenderOutput::ScreenAndFile;

    // The buffers live as long as the renderer: to the end of this call.
    Renderer renderer(on_screen ? &screen : nullptr, view);
    BandBuffers& bands = renderer.bands();
    if (!allocate_band_buffers(bands, geometry.screen_width, geometry.screen_height, request.block_limit))
        return RenderStatus::NoBuffers;

    platform::TargaFile file;
    if (to_file && !file.open(target.file_name, geometry.screen_width, geometry.screen_height)) {
        platform::message("Failed to open Targa file: %s\n", target.file_name.c_str());
        return RenderStatus::CannotOpenFile;
    }

    renderer.start_render(request.eye, request.lights);
    renderer.setup_render_window();
    std::vector<uint8_t> pixels;
    const int32_t count = band_count(bands);
    for (int32_t band = 0; band < count; ++band) {
        select_band(bands, band);
        if (on_screen)
            draw_progress_marks(screen, geometry.viewport, bands);
        clear_band(bands);
        for (const DrawSurface& draw : request.surfaces) {
            draw(renderer);
            show_progress(request);
        }
        if (to_file) {
            write_band_pixels(bands, pixels);
            file.write(pixels.data(), pixels.size());
        }
        if (request.take_band)
            request.take_band(bands);
        show_progress(request);
    }

    if (to_file && !file.close()) {
        platform::message("Failed to write Targa file: %s\n", target.file_name.c_str());
        return RenderStatus::CannotWriteFile;
    }
    return RenderStatus::Done;
}

} // namespace sw::render
