// The shaded render of one picture. The caller says what to draw and where the picture goes;
// the driver owns everything else for the length of one call: the band buffers, the renderer
// set up for this render, the band loop, the progress marks and the Targa file.
//
// One render:
//   1. The band buffers: as many depth and colour block pairs as the picture needs, at most
//      block_limit (band_buffers.h). A picture taller than they reach is rendered in bands of
//      whole rows, the top band first, and the surfaces are drawn once per band.
//   2. With a file: the file is opened and its header written.
//   3. The renderer takes its clip box and scan window from the view, the eye and the lights.
//   4. For each band: the progress marks on the screen (colour 224, a line down the viewport's
//      left edge and one down its right edge, beside the band's rows); the band cleared; every
//      surface drawn in order, show_progress after each; with a file, the band's rows appended
//      to it; take_band; show_progress.
//      With one band and more than one thread, step 4 runs differently but gives the same
//      screen, file and messages: the other threads start and clear the band while this one
//      draws the surfaces once into a recording (projected and clipped polygons, what they
//      draw on the screen stamped with their place among them, the messages they print held
//      back); then the threads take the band's rows a few at a time, as each is free, and scan
//      every recorded polygon over them in order into the shared buffers, putting the shaded
//      pixels on the screen where nothing the surfaces drew later covers them (each pixel is
//      drawn by one thread, in the order of one thread); after all are done the
//      messages are printed in the order one thread would have printed them; then the file,
//      take_band, and show_progress once.
//   5. The file is closed; buffers, renderer and file are released however the render ends.
//
// Failures: without buffers "Failed to allocate buffers\n" (printed by the allocation) and
// nothing is drawn and no file made; a file that cannot be opened prints "Failed to open Targa
// file: %s\n" and nothing is drawn; a failed write or close prints "Failed to write Targa
// file: %s\n" once the whole picture has been drawn.
#pragma once

#include "platform/screen.h"
#include "render/band_buffers.h"
#include "render/polygon_renderer.h"
#include "view/vector.h"
#include "view/view_setup.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace sw::render {

enum class RenderOutput : uint8_t {
    Screen,        // drawn on the screen as it is rendered, with the progress marks
    File,          // only into the Targa file: the renderer leaves the screen alone
    ScreenAndFile, // both
    Bands,         // only to the request's take_band: neither the screen nor a file
};

struct RenderTarget {
    RenderOutput output = RenderOutput::Screen;
    std::string file_name; // the Targa file of File and ScreenAndFile
};

// Draws one surface into the renderer: begin_surface with its colour, then its polygons.
// Whatever else it draws (on the screen, say) is its own business.
using DrawSurface = std::function<void(PolygonRenderer&)>;

struct RenderRequest {
    view::Vector eye;                      // the viewpoint's location, world coordinates
    std::span<const view::Vector> lights;  // light locations, in list order
    std::span<const DrawSurface> surfaces; // drawn in this order in every band
    RenderTarget target;
    int block_limit = MAX_BLOCK_PAIRS; // fewer block pairs make more bands
    // Threads that shade a picture drawn in one band, each its own rows (1: this thread alone).
    int threads = 1;
    std::function<void()> show_progress; // may be empty
    // Called after each band is drawn, with the buffers holding it (band_pixel_rows gives its
    // rows); may be empty.
    std::function<void(const BandBuffers&)> take_band;
};

enum class RenderStatus : uint8_t { Done, NoBuffers, CannotOpenFile, CannotWriteFile };

// Renders the request's surfaces at the size of geometry (screen_width by screen_height
// pixels, the viewport's left and right edges for the marks) through the view's forward
// matrix, onto screen and/or into the file. The view's view_width and view_height must be that
// size too. Only the marks and the shaded pixels are drawn on the screen by the driver.
RenderStatus render_picture(platform::Screen& screen, const platform::ScreenGeometry& geometry,
                            const view::ViewState& view, const RenderRequest& request);

} // namespace sw::render
