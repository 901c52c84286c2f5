// The keyboard commands: one key in, the command run, the answer whether to redraw.
#pragma once

#include "shell/program_state.h"

#include <cstdint>

namespace sw::shell {

// Runs the command bound to the key; returns 1 when the screen is to be redrawn, 0 when not.
// Keys outside the table do nothing and return 0. The quit keys set app.quit.
int16_t dispatch_key(App& app, int8_t key);

// The world axes from -3 to 3: x red, y green, z blue.
void draw_axes(App& app);

} // namespace sw::shell
