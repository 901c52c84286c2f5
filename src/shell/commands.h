// The keyboard commands: one key in, the command run, the answer whether to redraw.
#pragma once

#include "shell/program_state.h"

#include <cstdint>

namespace sw::shell {

// What a command asks of the key loop afterwards.
enum class CommandResult : int16_t {
    Stay = 0,   // the screen stays as the command left it
    Redraw = 1, // clear and redraw
};

// Runs the command bound to the key. Keys outside the table do nothing and ask for no redraw.
// The quit keys set app.quit.
CommandResult dispatch_key(App& app, int8_t key);

// The world axes from -3 to 3: x red, y green, z blue.
void draw_axes(App& app);

// Makes the next object of the list current, or the head again after the last.
void next_object(ProgramState& state);
// Unlinks and releases an object of the list (and what it owns) and chooses the new current
// object: the successor, or the head when the object was the last.
void delete_object(ProgramState& state, objects::SceneObject* obj);
// Puts the viewpoint back into its initial state (keeping its aspect ratio) and rebuilds the view.
void reset_view(App& app);
// The motion command of a key in the current edit mode; false when the key is not a motion key.
bool motion_command(App& app, char key);

} // namespace sw::shell
