// The shaded renders and the band loop that drives them: the screen is cut into bands of
// whole rows that fit the depth and colour buffers, and the scene draws itself once per band.
#pragma once

#include "shell/program_state.h"

#include <string>

namespace sw::shell {

// The renderer's clip box and scan window from the view; start-up and every screen render.
void start_render_window(App& app);

// The current object, shaded, onto the screen.
void render_to_screen(App& app);

// Every object, shaded, onto the screen and into the Targa file ("data.tga"). A file that
// cannot be opened prints "Failed to open Targa file: %s\n" and abandons the render; a failed
// write or close prints "Failed to write Targa file: %s\n". The session goes on either way.
void render_to_file(App& app, const std::string& name = "data.tga");

// Key 's': with objects, the whole scene into the file when show_all is on, otherwise the
// current object onto the screen.
void render_key(App& app);

} // namespace sw::shell
