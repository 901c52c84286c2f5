// The shaded renders of key 's': which objects are drawn and where the picture goes. The
// render itself (bands, buffers, progress marks, the Targa file) is render_picture's
// (render/render_driver.h).
#pragma once

#include "render/render_driver.h"
#include "shell/program_state.h"

#include <functional>
#include <string>

namespace sw::shell {

// The current object, shaded, onto the screen; nothing without one.
void render_to_screen(App& app);

// Every object, shaded, onto the screen and into the Targa file ("data.tga"). A file that
// cannot be opened prints "Failed to open Targa file: %s\n" and abandons the render; a failed
// write or close prints "Failed to write Targa file: %s\n". The session goes on either way.
void render_to_file(App& app, const std::string& name = "data.tga");

// Every object, shaded, as render_to_file draws them, into take_band alone: neither the
// screen nor a file (render/render_driver.h). The picture is app.video.geometry's size, in bands
// of at most app.band_block_limit block pairs.
render::RenderStatus render_scene_bands(App& app, std::function<void(const render::BandBuffers&)> take_band);

// Starts making ready, on another core, the memory of the next shaded render of a picture of
// width x height (render::prepare_band_memory), when the renders use more than one thread:
// for a render soon to come, while this thread goes on (loading a scene, drawing).
void prepare_render(const App& app, int width, int height);

// Key 's': with objects, the whole scene into the file when show_all is on, otherwise the
// current object onto the screen.
void render_key(App& app);

} // namespace sw::shell
